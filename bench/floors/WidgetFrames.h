#pragma once

#include <string>

namespace kite {
class Node;
}

namespace kite::bench {

// A width x height PNG of one grey, written once into the temporary folder under the name: its
// absolute path, or empty when it cannot be written.
std::string greyPicture(const std::string& name, int width, int height, unsigned char grey);

// Visits and draws the node into the current target, GPU work waited for, and returns the process's
// CPU seconds it took. A scissor box of width x height at the origin cuts the drawing when given.
double timedFrame(Node* root, int scissorWidth = 0, int scissorHeight = 0);

} // namespace kite::bench
