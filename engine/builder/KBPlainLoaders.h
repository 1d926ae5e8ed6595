#pragma once

namespace kite::builder {

class NodeLoader;

// True for a loader of exactly one of the default classes of plain nodes, layers, colour
// layers, sprites and placeholders: each makes its node without reading the document and reads
// the record's properties with the base operations, so the reader may read the whole header of
// such a record before the node is made.
bool isPlainLoader(const NodeLoader& loader);

} // namespace kite::builder
