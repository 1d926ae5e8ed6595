#pragma once

namespace kite {
class PlatformView;
}

namespace kite::bench {

// A headless GL target of a fixed size with the built-in programs, made on first use. Other
// benchmarks make contexts of their own (none shares objects), so each benchmark makes its target
// current again with `use`, which builds the built-in programs again when another context has them,
// gives the Director's renderer its buffers in this context and the Director an orthographic
// projection of the target's size (the state-cache reset clears the Director's matrix stacks).
class HeadlessTarget {
public:
    HeadlessTarget(int width, int height);
    HeadlessTarget(const HeadlessTarget&) = delete;
    HeadlessTarget& operator=(const HeadlessTarget&) = delete;

    // False without a context.
    bool use();
    PlatformView* getView() const { return _view; }

private:
    void buildPrograms();

    PlatformView* _view = nullptr;
    int _width;
    int _height;
};

// The frame most drawing benchmarks draw into: the design size of the sample hall.
inline constexpr int kFrameWidth = 1136;
inline constexpr int kFrameHeight = 640;

// One target of the frame size, made on first use and shared by the benchmarks that draw into it.
HeadlessTarget& frameTarget();

} // namespace kite::bench
