// A program compiled and linked by script draws a cc.LabelAtlas: its fragment shader swaps the
// red and blue of the map's cells ("1" red, "2" green, "3" blue). A label beside it keeps the
// built-in program. (The node's program state sets the program's own uniforms on every draw.)
var t = __t, m = __n;
var vs = "attribute vec4 a_position;\nattribute vec2 a_texCoord;\nattribute vec4 a_color;\n" +
         "varying vec2 v_texCoord;\nvarying vec4 v_color;\n" +
         "void main() { gl_Position = CC_PMatrix * a_position; v_texCoord = a_texCoord; v_color = a_color; }\n";
var fs = "#ifdef GL_ES\nprecision mediump float;\n#endif\nvarying vec2 v_texCoord;\nvarying vec4 v_color;\n" +
         "void main() { gl_FragColor = (v_color * texture2D(CC_Texture0, v_texCoord)).bgra; }\n";
var program = new cc.GLProgram();
t.eq(program.initWithString(vs, fs), true, "compiled");
t.eq(program.link(), true, "linked");
program.updateUniforms();

var scene = m.scene();
var label = cc.LabelAtlas._create("123", "data/digits.png", 8, 8, 48);
label.setPosition(4, 4);
scene.addChild(label);
var plain = cc.LabelAtlas._create("123", "data/digits.png", 8, 8, 48);
plain.setPosition(4, 40);
scene.addChild(plain);
label.setShaderProgram(program);
t.ok(label.getShaderProgram() === program, "the label draws with the script's program");

function at(rows) {
  rows.forEach(function (row) { t.eq(m.pixel(row[0], row[1]), row[2], row[3] + " at " + row[0] + "," + row[1]); });
}
t.after(2, function () {
  at([[8, 8, [0, 0, 255, 255], "the 1 swapped to blue"], [16, 8, [0, 255, 0, 255], "the 2 stays green"],
      [24, 8, [255, 0, 0, 255], "the 3 swapped to red"], [32, 8, [0, 0, 0, 255], "after the text"],
      [8, 44, [255, 0, 0, 255], "a label with the built-in program keeps its red"],
      [24, 44, [0, 0, 255, 255], "and its blue"]]);
  // Another program from the same sources, made by the static, takes over.
  var copy = cc.GLProgram.createWithByteArrays(vs, fs);
  plain.setShaderProgram(copy);
});
t.after(4, function () {
  at([[8, 44, [0, 0, 255, 255], "the second label's 1 swapped"], [24, 44, [255, 0, 0, 255], "its 3 swapped"],
      [8, 8, [0, 0, 255, 255], "the first label as before"]]);
});
