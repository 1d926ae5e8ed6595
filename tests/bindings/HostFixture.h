#pragma once

#include "ScriptHarness.h"

#include "base/FileUtilsFixture.h"
#include "bindings/JSStringWrapper.h"

#include <fstream>
#include <iterator>

#include <memory>

namespace kite::test {

// A fresh bundle and data root, a fresh FileUtils and a fresh script world.
class HostFixture : public filetest::FileUtilsFixture {
protected:
    void SetUp() override {
        FileUtilsFixture::SetUp();
        harness = std::make_unique<ScriptHarness>();
    }
    void TearDown() override {
        harness.reset();
        FileUtilsFixture::TearDown();
    }

    ScriptingCore* host() const { return ScriptHarness::host(); }
    JSContext* cx() const { return host()->getGlobalContext(); }

    // The value of an expression in the main global (undefined when it threw).
    std::string text(const std::string& expression) {
        JS::RootedValue value(cx());
        if (!harness->evaluate("String(" + expression + ")", &value) || !value.isString()) return "<threw>";
        JSStringWrapper wrapper(value, cx());
        return wrapper.get();
    }

    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::unique_ptr<ScriptHarness> harness;
};

} // namespace kite::test
