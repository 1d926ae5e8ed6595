#include "renderer/GridMesh.h"

#include <cstdlib>

namespace kite {

GridMesh::~GridMesh() {
    std::free(_texCoordinates);
    std::free(_vertices);
    std::free(_originalVertices);
    std::free(_indices);
}

} // namespace kite
