// placeholder until the geometry types land
