#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kite {
class Data;
class Node;
} // namespace kite

namespace kite::bench {

// The bytes of an embedded document by its file name.
using KbiDocumentBytes = std::function<std::shared_ptr<Data>(const std::string& name)>;

// The node tree of a .kbi document walked by hand: header, string table and node records, the
// values of the common node properties decoded and set on plain nodes, colour layers and sprites;
// an embedded document's root takes its holder's position, rotation, scale and tag. As a reader
// must, each document gets an animation manager that plays on its root, the user objects of the
// tree are cleared once it is built, and each document root then holds its manager. Null for a
// damaged document and for anything else (sequences, animated or other properties, values
// relative to the container, member variables, script control).
Node* kbiTreeByHand(const Data& document, const KbiDocumentBytes& embedded);

} // namespace kite::bench
