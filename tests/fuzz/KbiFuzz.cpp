// .kbi documents with embedded documents from an in-memory set, read through the default node
// loaders into a running headless scene and played for a few frames.
#include "KbiFuzz.h"

#include "2d/text/Label.h"
#include "base/AutoreleasePool.h"
#include "base/Data.h"
#include "builder/KBAnimationManager.h"
#include "builder/KBReader.h"
#include "builder/NodeLoaderLibrary.h"
#include "core/GLView.h"
#include "core/Scene.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>

namespace {

// Cuts the input at each separator. "A--kbi--B--kbi--C" puts A in top and files B as "1.kbi" and C
// as "2.kbi". Even an empty input gives one empty part, so top is always set on return.
std::map<std::string, std::shared_ptr<kite::Data>> splitParts(const uint8_t* data, size_t size,
                                                              std::shared_ptr<kite::Data>& top) {
    std::map<std::string, std::shared_ptr<kite::Data>> parts;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string& separator = kite::fuzz::kKbiPartSeparator;
    for (int index = 0;; ++index) {
        size_t end = input.find(separator);
        // Without a further separator, end is npos and the part is the whole rest. A separator at
        // the very end of the input leaves one last, empty part.
        std::string_view part = input.substr(0, end);
        auto bytes = std::make_shared<kite::Data>();
        bytes->copy(reinterpret_cast<const unsigned char*>(part.data()), static_cast<int64_t>(part.size()));
        if (index == 0)
            top = bytes;
        else
            parts[std::to_string(index) + ".kbi"] = bytes;
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + separator.size());
    }
    return parts;
}

// Set once in LLVMFuzzerInitialize and shared by all inputs, so each input must leave the scene as
// it found it.
kite::test::GLTestContext* context = nullptr;
kite::test::FrameStepper* stepper = nullptr;
kite::Scene* scene = nullptr;

} // namespace

// The scene, and the font library's one-time caches, before any input is measured for leaks.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace kite;
    context = new test::GLTestContext(480, 320);
    if (!context->isReady()) std::abort();
    GLView* view = GLView::createWithPlatformView(context->view());
    view->setDesignResolutionSize(480, 320, ResolutionPolicy::SHOW_ALL);
    stepper = new test::FrameStepper();
    stepper->director()->setOpenGLView(view);
    scene = Scene::create();
    stepper->runWithScene(scene);
    // Two frames with this label on screen make the text code run once here. The label is then
    // removed and the pool cleared, so inputs start with an empty scene.
    Label* label = Label::createWithSystemFont("warm", "Arial", 12);
    scene->addChild(label);
    stepper->steps(2);
    scene->removeChild(label);
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kite;
    std::shared_ptr<Data> top;
    auto parts = splitParts(data, size, top);
    auto* reader = new builder::KBReader(builder::NodeLoaderLibrary::getInstance());
    // Embedded documents are looked up among this input's own parts. The callback holds parts by
    // reference, so the map must outlive the reader's use of it.
    reader->setDocumentSource([&parts](const std::string& name) {
        builder::KBDocument document;
        document.fullPath = name;
        auto found = parts.find(name);
        // An unknown name yields an empty document, not a null pointer.
        document.data = found == parts.end() ? std::make_shared<Data>() : found->second;
        return document;
    });
    Node* root = reader->readNodeGraphFromData(top, nullptr, Size(480, 320));
    if (root) {
        scene->addChild(root);
        // Six frames of 0.1 s advance the scene by 0.6 s.
        stepper->steps(6, 0.1f);
        scene->removeChild(root);
    }
    reader->release();
    // Comes after the root and the reader are let go, so autoreleased objects don't pile up from
    // one input to the next.
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}

// fontconfig keeps a little of every pattern it substitutes; documents name fonts at will.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer ignores only leaks whose call stack passes through this library; others are
    // still reported.
    return "leak:libfontconfig.so\n";
}
