// The lobby's texts and its game entries.
var hallGames = {
  title: "游戏大厅",
  back: "返回大厅",
  entries: [
    {id: "landlord", name: "斗地主"},
    {id: "mahjong", name: "麻将"},
    {id: "poker", name: "扑克"}
  ]
};
