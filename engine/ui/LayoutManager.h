#pragma once

#include "base/Ref.h"
#include "base/Vector.h"

#include <vector>

namespace kite::ui {

class LayoutProtocol;
class RelativeLayoutParameter;
class Widget;

// Places a container's widget children from their sizes, anchor points and parameters. Only
// positions change; children without a parameter of the manager's kind stay where they are.
class LayoutManager : public Ref {
public:
    ~LayoutManager() override = default;
    virtual void doLayout(LayoutProtocol* layout) = 0;
};

// Stacks the children from the top down.
class LinearVerticalLayoutManager : public LayoutManager {
public:
    static LinearVerticalLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;
};

// Lines the children up from the left.
class LinearHorizontalLayoutManager : public LayoutManager {
public:
    static LinearHorizontalLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;
};

// Places each child against the container's edges or a named sibling. One pass a widget
// child: a child aligned against a sibling waits for that sibling to be placed; a cycle
// leaves its members where they were.
class RelativeLayoutManager : public LayoutManager {
public:
    static RelativeLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;

    // Passes over the children in the last doLayout.
    int getPassCount() const { return _passCount; }

private:
    struct Child {
        Widget* widget;
        RelativeLayoutParameter* parameter;
        // The sibling named by the relative-to name, found once a pass.
        Child* sibling;
    };

    void collectWidgets(LayoutProtocol* layout);
    // Aligned against a sibling not placed yet.
    static bool waitsForSibling(const Child& child);
    // The sibling the widget being placed aligns against, or null.
    Widget* getRelativeWidget();
    bool calculateFinalPositionWithRelativeWidget(LayoutProtocol* layout);
    void calculateFinalPositionWithRelativeAlign();

    int _unlayoutChildCount = 0;
    std::vector<Child> _widgetChildren;
    Child* _child = nullptr;
    Widget* _widget = nullptr;
    RelativeLayoutParameter* _parameter = nullptr;
    float _finalPositionX = 0;
    float _finalPositionY = 0;
    RelativeLayoutParameter* _relativeWidgetLP = nullptr;
    int _passCount = 0;
};

} // namespace kite::ui
