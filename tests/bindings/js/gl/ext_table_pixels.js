// A script table view drawn in the 64 x 64 window and read back: coloured cells from a script data
// source clipped to the view, moved by a script scroll, and nothing drawn past the view's edge.
var t = __t, m = __n;
var scene = m.scene();
function near(p, want, what) {
  t.ok(want.every(function (v, i) { return Math.abs(p[i] - v) <= 3; }), what + ": " + JSON.stringify(p) + " near " + JSON.stringify(want));
}
var colours = [{ r: 255, g: 0, b: 0, a: 255 }, { r: 0, g: 255, b: 0, a: 255 }, { r: 0, g: 0, b: 255, a: 255 }];
// Cells 40 wide (wider than the 32-point view) and 10 high, coloured by index.
var source = {
  numberOfCellsInTableView: function () { return 30; },
  cellSizeForTable: function () { return { width: 40, height: 10 }; },
  tableCellAtIndex: function (table, i) {
    var cell = table.dequeueCell();
    if (!cell) {
      cell = new cc.TableViewCell();
      cell.addChild(cc.LayerColor.create(colours[0], 40, 10), 0, 1);
    }
    cell.getChildByTag(1).setColor(colours[i % 3]);
    return cell;
  }
};
var table = cc.TableView.create(source, { width: 32, height: 20 });
table.setVerticalFillOrder(0);
table.setPosition(8, 8);
scene.addChild(table);

t.after(2, function () {
  // Top down: index 0 on top (y 18..28), index 1 below it (y 8..18).
  near(m.pixel(12, 24), [255, 0, 0, 255], "cell 0");
  near(m.pixel(12, 12), [0, 255, 0, 255], "cell 1");
  near(m.pixel(44, 24), [0, 0, 0, 255], "the cell clipped at the view's right edge");
  near(m.pixel(12, 32), [0, 0, 0, 255], "nothing above the view");
  near(m.pixel(12, 4), [0, 0, 0, 255], "nothing below it");
  // Ten points further down the list: cells 1 and 2.
  table.setContentOffset({ x: 0, y: table.getContentOffset().y + 10 });
  t.after(1, function () {
    near(m.pixel(12, 24), [0, 255, 0, 255], "cell 1 on top after the scroll");
    near(m.pixel(12, 12), [0, 0, 255, 255], "cell 2 below it");
    near(m.pixel(12, 4), [0, 0, 0, 255], "cell 3 clipped below the view");
    table.setClippingToBounds(false);
    t.after(1, function () {
      near(m.pixel(44, 24), [0, 255, 0, 255], "unclipped, the cell runs past the edge");
    });
  });
});
