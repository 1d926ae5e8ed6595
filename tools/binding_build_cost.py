#!/usr/bin/env python3
"""Build cost of table bindings: compiles a generated 500-row class table and the same 500
functions generated as plain JSNatives (the family's hand-expanded shape), with the Release
flags, and prints compile time and text size of each with their ratios (targets: time <= 1.5x,
text <= 1.2x). Usage: tools/binding_build_cost.py [--rows N] [--keep DIR]"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FLAGS = ["-O2", "-DNDEBUG", "-std=gnu++20", "-Wno-dangling-pointer", "-I" + os.path.join(ROOT, "engine"),
         "-isystem", "/usr/include/mozjs-102", "-c"]

# (declaration, call arguments' C++ types, result type)
SHAPES = [
    ("void set{n}(float x, float y) {{ a = x + y; }}", ["float", "float"], "void"),
    ("int get{n}() const {{ return int(a); }}", [], "int"),
    ("void name{n}(const std::string& t) {{ s = t; }}", ["std::string"], "void"),
    ("bool is{n}(int v) const {{ return v == int(a); }}", ["int"], "bool"),
    ("kite::Vec2 point{n}() const {{ return kite::Vec2(a, a); }}", [], "kite::Vec2"),
]


def names(rows):
    for i in range(rows):
        decl, params, result = SHAPES[i % len(SHAPES)]
        method = decl.split("(")[0].split()[-1].format(n=i)
        yield i, decl.format(n=i), method, params, result


def header(rows):
    body = "\n".join("    " + decl for _, decl, _, _, _ in names(rows))
    return f"""#pragma once
#include "base/Ref.h"
#include "math/Vec2.h"
#include <string>
class Wide : public kite::Ref {{
public:
{body}
    float a = 0;
    std::string s;
}};
"""


def table_source(rows):
    rows_text = "\n".join(f'    c.method("{m}", KITE_FN(&Self::{m}));' for _, _, m, _, _ in names(rows))
    return f"""#include "Wide.h"
#include "bindings/table/Module.h"
namespace {{
const kite::bind::ModulePolicy kPolicy = {{"cc", kite::bind::NamespaceRule::Reuse, "js_kite_", "auto",
    kite::bind::MessageStyle::Family, kite::bind::LinkKind::Proxy, ""}};
struct M : kite::bind::ProxyModule {{}};
KITE_CLASS(M, Wide, declareWide) {{
    c.constructor<>();
{rows_text}
}}
const kite::bind::ClassRegistration kClasses[] = {{KITE_REGISTER(M, Wide, declareWide)}};
}} // namespace
void register_wide(JSContext* cx, JS::HandleObject global) {{
    kite::bind::registerModule(cx, global, kPolicy, kClasses, 1);
}}
"""


READ = {
    "float": ("double arg{k} = 0;", "ok &= JS::ToNumber(cx, args.get({k}), &arg{k});", "float(arg{k})"),
    "int": ("int32_t arg{k} = 0;", "ok &= jsval_to_int32(cx, args.get({k}), &arg{k});", "arg{k}"),
    "std::string": ("std::string arg{k};", "ok &= jsval_to_std_string(cx, args.get({k}), &arg{k});", "arg{k}"),
}
WRITE = {
    "void": "args.rval().setUndefined();",
    "int": "args.rval().setInt32(result);",
    "bool": "args.rval().setBoolean(result);",
    "kite::Vec2": "args.rval().set(vector2_to_jsval(cx, result));",
}


def plain_source(rows):
    out = ['#include "Wide.h"', '#include "bindings/Conversions.h"', '#include "bindings/ErrorReporting.h"',
           '#include "bindings/Proxy.h"', "#include <new>", "namespace {", "JSClass kClass = {};",
           "JSObject* g_proto = nullptr;"]
    specs = []
    for i, _, method, params, result in names(rows):
        name = f"js_kite_Wide_{method}"
        lines = [f"bool {name}(JSContext* cx, unsigned argc, JS::Value* vp) {{",
                 "    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);",
                 "    JS::RootedObject obj(cx);",
                 "    if (!args.computeThis(cx, &obj)) return false;",
                 "    js_proxy* proxy = jsb_get_js_proxy(obj);",
                 "    Wide* cobj = proxy ? dynamic_cast<Wide*>(proxy->ptr) : nullptr;",
                 f'    if (!cobj) return JSB_REPORT_ERROR(cx, "auto", "{name}", "{name} : Invalid Native Object");',
                 f"    if (argc != {len(params)}) {{",
                 f'        JS_ReportErrorUTF8(cx, "%s : wrong number of arguments: %d, was expecting %d", "{name}", argc, {len(params)});',
                 "        return false;", "    }"]
        if params:
            lines.append("    bool ok = true;")
            for k, p in enumerate(params):
                lines += ["    " + READ[p][0].format(k=k), "    " + READ[p][1].format(k=k)]
            lines.append(f'    if (!ok) return JSB_REPORT_ERROR(cx, "auto", "{name}", "{name} : Error processing arguments");')
        call = f"cobj->{method}(" + ", ".join(READ[p][2].format(k=k) for k, p in enumerate(params)) + ")"
        lines.append(f"    {call};" if result == "void" else f"    {result} result = {call};")
        lines += ["    " + WRITE[result], "    return true;", "}"]
        out += lines
        specs.append(f'    JS_FN("{method}", {name}, {len(params)}, JSPROP_ENUMERATE | JSPROP_PERMANENT),')
    out += ["bool js_kite_Wide_constructor(JSContext* cx, unsigned argc, JS::Value* vp) {",
            "    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);",
            "    Wide* cobj = new (std::nothrow) Wide();",
            "    if (cobj) cobj->autorelease();",
            "    js_type_class* typeClass = jsb_find_type_class(typeid(Wide).name());",
            "    JS::RootedObject proto(cx, typeClass->proto);",
            "    JS::RootedObject obj(cx, JS_NewObjectWithGivenProto(cx, typeClass->jsclass, proto));",
            "    args.rval().setObjectOrNull(obj);",
            '    if (obj) jsb_new_proxy(cobj, obj, "kite::Wide");',
            "    return true;", "}",
            "bool js_kite_Wide_nativeObj(JSContext*, unsigned argc, JS::Value* vp) {",
            "    JS::CallArgsFromVp(argc, vp).rval().setBoolean(true);", "    return true;", "}",
            "} // namespace",
            "void register_wide(JSContext* cx, JS::HandleObject global) {",
            "    JS::RootedValue ns(cx);",
            '    if (!JS_GetProperty(cx, global, "cc", &ns) || !ns.isObject()) return;',
            "    JS::RootedObject nsObject(cx, &ns.toObject());",
            '    kClass.name = "Wide";',
            "    kClass.flags = JSCLASS_HAS_RESERVED_SLOTS(2);",
            "    kClass.ext = &kite::script::kBoundClassExtension;",
            "    static const JSPropertySpec properties[] = {",
            '        JS_PSG("__nativeObj", js_kite_Wide_nativeObj, JSPROP_ENUMERATE | JSPROP_PERMANENT), JS_PS_END};',
            "    static const JSFunctionSpec functions[] = {"] + specs + [
            "        JS_FS_END};",
            "    JS::RootedObject proto(cx, JS_InitClass(cx, nsObject, nullptr, &kClass, js_kite_Wide_constructor, 0,",
            "                                            properties, functions, nullptr, nullptr));",
            "    g_proto = proto;",
            "    jsb_register_type_class<Wide>(&kClass, proto, nullptr);", "}"]
    return "\n".join(out) + "\n"


def text_size(obj):
    sections = subprocess.run(["size", "-A", obj], check=True, capture_output=True, text=True).stdout
    return sum(int(line.split()[1]) for line in sections.splitlines()
               if line.startswith(".text") or line.startswith(".rodata") or line.startswith(".data.rel.ro"))


def compile_timed(source, obj, repeats):
    best = None
    for _ in range(repeats):
        start = time.perf_counter()
        subprocess.run(["c++", *FLAGS, source, "-o", obj], check=True)
        took = time.perf_counter() - start
        best = took if best is None else min(best, took)
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rows", type=int, default=500)
    parser.add_argument("--repeats", type=int, default=2)
    parser.add_argument("--keep", help="keep the generated files in this folder")
    options = parser.parse_args()
    folder = options.keep or tempfile.mkdtemp(prefix="binding-cost-")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Wide.h"), "w") as f:
        f.write(header(options.rows))
    results = {}
    for kind, generate in (("table", table_source), ("plain", plain_source)):
        source = os.path.join(folder, kind + ".cpp")
        with open(source, "w") as f:
            f.write(generate(options.rows))
        obj = os.path.join(folder, kind + ".o")
        seconds = compile_timed(source, obj, options.repeats)
        results[kind] = (seconds, text_size(obj))
        print(f"{kind:6s} {options.rows} rows: compile {seconds:6.2f} s, text {results[kind][1] / 1024:8.1f} KiB")
    time_ratio = results["table"][0] / results["plain"][0]
    size_ratio = results["table"][1] / results["plain"][1]
    print(f"table / plain: compile time {time_ratio:.2f}x (target <= 1.5), text size {size_ratio:.2f}x (target <= 1.2)")
    return 0 if time_ratio <= 1.5 and size_ratio <= 1.2 else 1


if __name__ == "__main__":
    sys.exit(main())
