// Node and the scene graph core.
