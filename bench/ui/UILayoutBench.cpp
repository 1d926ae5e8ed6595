// Relative placement of 200 siblings chained one below the other, added last to first so that
// each pass of the manager places one of them (the worst order), printed beside a vertical
// layout of the same widgets. A figure to watch, without a floor.
#include "base/AutoreleasePool.h"
#include "harness/PairedRounds.h"
#include "ui/Layout.h"
#include "ui/LayoutParameter.h"

#include <benchmark/benchmark.h>

#include <string>

namespace ui_layout_bench {

constexpr int kWidgets = 200;

using kite::ui::Layout;
using kite::ui::RelativeLayoutParameter;

// A layout of the type holding kWidgets widgets of 10 x 2; relative ones each below the next.
Layout* makeLayout(Layout::Type type) {
    Layout* layout = Layout::create();
    layout->retain();
    layout->setContentSize({100, 2.0f * kWidgets});
    layout->setLayoutType(type);
    for (int i = kWidgets - 1; i >= 0; --i) {
        kite::ui::Widget* w = kite::ui::Widget::create();
        w->ignoreContentAdaptWithSize(false);
        w->setContentSize({10, 2});
        layout->addChild(w);
        if (auto* p = dynamic_cast<RelativeLayoutParameter*>(w->getLayoutParameter())) {
            p->setRelativeName(std::to_string(i));
            if (i > 0) {
                p->setAlign(RelativeLayoutParameter::RelativeAlign::LOCATION_BELOW_LEFTALIGN);
                p->setRelativeToWidgetName(std::to_string(i - 1));
            }
        }
    }
    return layout;
}

double placeOnce(Layout* layout) {
    const double start = kite::bench::threadCpuSeconds();
    layout->requestDoLayout();
    layout->doLayout();
    return kite::bench::threadCpuSeconds() - start;
}

void BM_RelativeChainVsVerticalLayout(benchmark::State& state) {
    kite::AutoreleasePool pool;
    Layout* relative = makeLayout(Layout::Type::RELATIVE);
    Layout* vertical = makeLayout(Layout::Type::VERTICAL);
    kite::bench::PairedRounds rounds([&] { return placeOnce(relative); },
                                     [&] { return placeOnce(vertical); });
    rounds.run(state, kWidgets);
    relative->release();
    vertical->release();
}
BENCHMARK(BM_RelativeChainVsVerticalLayout)->Iterations(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace ui_layout_bench
