#include "NodeProbe.h"
#include "core/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite {
namespace {

// root
//   enemy (1)        children: gun (11), enemy (12)
//   enemy2 (2)
//   ally (3)         children: gun (31)
//   "" (4)
class NodeEnumerate : public test::NodeFixture {
protected:
    void SetUp() override {
        root = Node::create();
        Node* enemy = add(root, "enemy", 1);
        add(enemy, "gun", 11);
        add(enemy, "enemy", 12);
        add(root, "enemy2", 2);
        Node* ally = add(root, "ally", 3);
        add(ally, "gun", 31);
        add(root, "", 4);
    }
    static Node* add(Node* parent, const std::string& name, int tag) {
        Node* node = Node::create();
        node->setTag(tag);
        parent->addChild(node, 0, name);
        return node;
    }
    // The tags the callback saw, stopping after `stopAfter` calls when positive.
    std::vector<int> visited(const std::string& pattern, int stopAfter = 0) {
        std::vector<int> tags;
        root->enumerateChildren(pattern, [&](Node* node) {
            tags.push_back(node->getTag());
            return stopAfter > 0 && int(tags.size()) == stopAfter;
        });
        return tags;
    }

    Node* root = nullptr;
};

struct SearchCase {
    const char* pattern;
    int stopAfter;
    std::vector<int> expected;
};

class NodeSearchSyntax : public NodeEnumerate, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(NodeSearchSyntax, VisitsTheMatchingNodesInOrder) {
    const SearchCase& c = GetParam();
    EXPECT_EQ(visited(c.pattern, c.stopAfter), c.expected) << "pattern " << c.pattern;
}

INSTANTIATE_TEST_SUITE_P(Patterns, NodeSearchSyntax,
                         ::testing::Values(
                             // A plain name: direct children only, whole names only.
                             SearchCase{"enemy", 0, {1}}, SearchCase{"gun", 0, {}}, SearchCase{"enem", 0, {}},
                             // Names are regular expressions.
                             SearchCase{"enemy.*", 0, {1, 2}}, SearchCase{"[a-z]+", 0, {1, 3}},
                             SearchCase{"", 0, {4}},
                             // Two slashes: every depth, the children of a node before deeper descendants.
                             SearchCase{"//enemy", 0, {1, 12}}, SearchCase{"//gun", 0, {11, 31}},
                             SearchCase{"//.*", 0, {1, 2, 3, 4, 11, 12, 31}},
                             // The callback's true ends the whole search.
                             SearchCase{"//gun", 1, {11}}, SearchCase{"//.*", 3, {1, 2, 3}},
                             // A path: the named children of the named children.
                             SearchCase{"enemy/gun", 0, {11}}, SearchCase{".*/gun", 0, {11, 31}},
                             SearchCase{"ally/enemy", 0, {}},
                             // A trailing "/.." puts one level of alphanumeric names in front.
                             SearchCase{"gun/..", 0, {11, 31}}, SearchCase{"enemy/..", 0, {12}},
                             // An invalid expression matches nothing.
                             SearchCase{"*", 0, {}}, SearchCase{"//(", 0, {}}));

TEST_F(NodeEnumerate, EmptyCallbackIsIgnored) {
    EXPECT_NO_THROW(root->enumerateChildren("//.*", nullptr));
}

} // namespace
} // namespace kite
