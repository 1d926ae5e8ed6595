#pragma once

#include "base/Vector.h"
#include "core/Node.h"

#include <algorithm>

namespace kite {

// Drawing order among siblings: local z ascending, then order of arrival ascending.
inline bool nodeComparisonLess(const Node* a, const Node* b) {
    const int za = a->getLocalZOrder();
    const int zb = b->getLocalZOrder();
    return za < zb || (za == zb && a->getOrderOfArrival() < b->getOrderOfArrival());
}

// Stable, so that siblings whose keys tie (a batch node resets the order of arrival of the
// sprites it renumbers) keep their order.
inline void sortByDrawingOrder(Vector<Node*>& children) {
    std::stable_sort(children.begin(), children.end(), nodeComparisonLess);
}

} // namespace kite
