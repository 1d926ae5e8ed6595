// What the hall's scripts use on top of the bindings: short names for points, sizes and colours,
// the Director, and one logging function.
var cc = cc || {};

cc.log = function () {
  log(Array.prototype.join.call(arguments, " "));
};
cc.p = function (x, y) {
  return {x: x, y: y};
};
cc.size = function (width, height) {
  return {width: width, height: height};
};
cc.color = function (r, g, b, a) {
  return {r: r, g: g, b: b, a: a === undefined ? 255 : a};
};
cc.director = cc.Director.getInstance();
cc.winSize = function () {
  return cc.director.getWinSize();
};
