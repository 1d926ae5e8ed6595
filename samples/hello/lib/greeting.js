// Shipped as lib/greeting.jsc: the bundle holds no source for it.
var greeting = function (name) {
  return "hello, " + name + ", from a library loaded as bytecode";
};
