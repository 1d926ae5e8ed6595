// A .kbi document of 5,000 nodes, 50 of them embedded documents of 100 nodes each, read through
// the shared default loaders beside the same tree built by a by-hand walk of the same bytes (the
// floor, KbiHandWalk.h): header, string table and each record's integers and floats decoded with
// only the bounds checks the format needs, the values fed to the same setters. The floor used to
// call the setters with values it already held and never read the file, which any reader of it
// must do; that figure is still printed (VsHeldValues), without a target. The floor also does the
// bookkeeping every load owes: a manager per document on its root, the clean-up of the tree's user
// objects, then each manager as its root's user object. Both sides take the
// bytes of an embedded document from the same source; the floor's tree is checked against the
// reader's once before the rounds.
#include "2d/layers/Layer.h"
#include "2d/sprites/Sprite.h"
#include "base/AutoreleasePool.h"
#include "base/Data.h"
#include "builder/KBAnimationManager.h"
#include "builder/KBReader.h"
#include "builder/NodeLoaderLibrary.h"
#include "core/Node.h"
#include "floors/KbiHandWalk.h"
#include "harness/AllocationCounter.h"
#include "harness/HeadlessTarget.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"
#include "kit/KbiWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <string>
#include <typeinfo>

namespace kbi_reader_bench {

using kite::test::KbiDocument;
using kite::test::KbiNode;
using kite::test::KbiProperty;
namespace kbi = kite::test::kbi;

constexpr int kDocuments = 50;
constexpr int kPerDocument = 100;
constexpr int kNodes = kDocuments * kPerDocument;

const char* kindOf(int i) {
    static const char* const kinds[] = {"CCNode", "CCLayerColor", "CCSprite"};
    return kinds[i % 3];
}

KbiNode record(int i, const char* className = nullptr) {
    KbiNode node;
    node.className = className ? className : kindOf(i);
    node.properties = {kbi::position("position", static_cast<float>(i % 480), static_cast<float>(i % 320)),
                       kbi::size("contentSize", 40, 20),
                       kbi::point("anchorPoint", 0.5f, 0.5f),
                       kbi::scaleLock("scale", 1.5f, 0.75f),
                       kbi::degrees("rotation", static_cast<float>(i % 360)),
                       kbi::integer("tag", i),
                       kbi::check("visible", true)};
    if (node.className != "CCNode") {
        node.properties.push_back(kbi::color3("color", 200, 100, 50));
        node.properties.push_back(kbi::byteValue("opacity", 128));
    }
    return node;
}

// One embedded document: a root with 99 children.
KbiDocument embedded(int document) {
    KbiDocument sub;
    sub.root = record(document * kPerDocument, "CCNode");
    for (int i = 1; i < kPerDocument; ++i) sub.root.children.push_back(record(document * kPerDocument + i));
    return sub;
}

KbiDocument top() {
    KbiDocument document;
    document.root.className = "CCNode";
    for (int d = 0; d < kDocuments; ++d) {
        KbiNode holder;
        holder.className = "KBFile";
        holder.properties = {kbi::kbFile("kbFile", "sub" + std::to_string(d)),
                             kbi::position("position", static_cast<float>(d), 0)};
        document.root.children.push_back(holder);
    }
    return document;
}

void setUp(kite::Node* node, int i, bool coloured) {
    node->setPosition(kite::Vec2(static_cast<float>(i % 480), static_cast<float>(i % 320)));
    node->setContentSize(kite::Size(40, 20));
    node->setAnchorPoint(kite::Vec2(0.5f, 0.5f));
    node->setScaleX(1.5f);
    node->setScaleY(0.75f);
    node->setRotation(static_cast<float>(i % 360));
    node->setTag(i);
    node->setVisible(true);
    if (coloured) {
        node->setColor(kite::Color3B(200, 100, 50));
        node->setOpacity(128);
    }
}

kite::Node* made(int i) {
    kite::Node* node = nullptr;
    switch (i % 3) {
    case 0:
        node = kite::Node::create();
        break;
    case 1:
        node = kite::LayerColor::create();
        break;
    default:
        node = kite::Sprite::create();
        break;
    }
    setUp(node, i, i % 3 != 0);
    return node;
}

kite::Node* byCode() {
    kite::Node* root = kite::Node::create();
    for (int d = 0; d < kDocuments; ++d) {
        kite::Node* sub = kite::Node::create();
        setUp(sub, d * kPerDocument, false);
        for (int i = 1; i < kPerDocument; ++i) sub->addChild(made(d * kPerDocument + i));
        sub->setPosition(kite::Vec2(static_cast<float>(d), 0));
        root->addChild(sub);
    }
    return root;
}

bool holdsManager(kite::Node* node) {
    return dynamic_cast<kite::builder::KBAnimationManager*>(node->getUserObject()) != nullptr;
}

// The same values by node class, place and child count, and the same document roots holding
// their managers, down the two trees.
bool sameTree(kite::Node* a, kite::Node* b) {
    auto same = [](float x, float y) { return std::fabs(x - y) <= 1e-6f * (1 + std::fabs(x)); };
    if (typeid(*a) != typeid(*b) || a->getChildrenCount() != b->getChildrenCount()) return false;
    if (!same(a->getPositionX(), b->getPositionX()) || !same(a->getPositionY(), b->getPositionY()) ||
        a->getContentSize().width != b->getContentSize().width ||
        a->getContentSize().height != b->getContentSize().height ||
        a->getAnchorPoint().x != b->getAnchorPoint().x || a->getAnchorPoint().y != b->getAnchorPoint().y ||
        !same(a->getScaleX(), b->getScaleX()) || !same(a->getScaleY(), b->getScaleY()) ||
        !same(a->getRotation(), b->getRotation()) || a->getTag() != b->getTag() ||
        a->isVisible() != b->isVisible() || a->getColor() != b->getColor() ||
        a->getOpacity() != b->getOpacity() || holdsManager(a) != holdsManager(b))
        return false;
    for (ssize_t i = 0; i < a->getChildrenCount(); ++i) {
        if (!sameTree(a->getChildren().at(i), b->getChildren().at(i))) return false;
    }
    return true;
}

// The documents, and their bytes for the reader and the floor alike.
struct Documents {
    std::map<std::string, std::shared_ptr<kite::Data>> embedded;
    std::shared_ptr<kite::Data> data = top().data();
    kite::bench::KbiDocumentBytes bytesOf = [this](const std::string& name) { return embedded.at(name); };

    Documents() {
        for (int d = 0; d < kDocuments; ++d)
            embedded["sub" + std::to_string(d) + ".kbi"] = kbi_reader_bench::embedded(d).data();
    }
};

const Documents& documents() {
    static const Documents documents;
    return documents;
}

// Through the shared default loaders.
kite::Node* read() {
    const Documents& in = documents();
    auto* reader = new kite::builder::KBReader(kite::builder::NodeLoaderLibrary::getInstance());
    reader->setDocumentSource([&in](const std::string& name) {
        return kite::builder::KBDocument{name, in.bytesOf(name)};
    });
    kite::Node* root = reader->readNodeGraphFromData(in.data, nullptr, kite::Size(480, 320));
    reader->release();
    return root;
}

kite::Node* walked() {
    return kite::bench::kbiTreeByHand(*documents().data, documents().bytesOf);
}

// Thread CPU seconds of one tree made; its nodes go into a pool of their own.
double timed(kite::Node* (*make)()) {
    return kite::bench::threadCpuSecondsInPool([&] {
        kite::Node* root = make();
        if (!root || root->getChildrenCount() != kDocuments) std::abort();
        benchmark::DoNotOptimize(root);
    });
}

// The read beside `floor` in paired rounds, then the allocations per node of one tree of each.
void readBeside(benchmark::State& state, kite::Node* (*floor)()) {
    static kite::bench::HeadlessTarget target{480, 320};
    if (!target.use()) {
        state.SkipWithError("no GL context");
        return;
    }
    if (floor == walked) {
        bool same = false;
        kite::bench::threadCpuSecondsInPool([&] {
            kite::Node* fromReader = read();
            kite::Node* fromFloor = walked();
            same = fromReader && fromFloor && sameTree(fromReader, fromFloor);
        });
        if (!same) {
            state.SkipWithError("the floor's tree is not the reader's");
            return;
        }
    }
    kite::bench::PairedRounds rounds([] { return timed(read); }, [&] { return timed(floor); });
    rounds.run(state, kNodes);
    uint64_t before = kite::bench::allocationCount();
    kite::bench::threadCpuSecondsInPool([] { benchmark::DoNotOptimize(read()); });
    uint64_t middle = kite::bench::allocationCount();
    kite::bench::threadCpuSecondsInPool([&] { benchmark::DoNotOptimize(floor()); });
    uint64_t after = kite::bench::allocationCount();
    state.counters["allocs_per_item"] = double(middle - before) / kNodes;
    state.counters["floor_allocs_per_item"] = double(after - middle) / kNodes;
}

void BM_KbiReaderEmbeddedDocuments(benchmark::State& state) {
    readBeside(state, walked);
}
BENCHMARK(BM_KbiReaderEmbeddedDocuments)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The former figure, without a target: the floor sets values it holds and reads no bytes.
void BM_KbiReaderEmbeddedDocumentsVsHeldValues(benchmark::State& state) {
    readBeside(state, byCode);
}
BENCHMARK(BM_KbiReaderEmbeddedDocumentsVsHeldValues)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

const bool kKbiReaderTargets = kite::bench::addRatioTarget(
    {"BM_KbiReaderEmbeddedDocuments/iterations:10/manual_time", "", 1.3, 0, true});

} // namespace kbi_reader_bench
