/*
 * Turns the shared armature cache into one string, so that two states of the cache can be
 * compared. The static entry point builds a temporary writer, which walks armatures, animations,
 * textures and then the names filed under the data file. Each level writes its own fields and
 * hands its children to the next method down. They all append to the same string, so the order of
 * the calls is the format. Map entries are visited in key order, while lists keep their own order,
 * which therefore counts in a comparison.
 */
#pragma once

// The armature data cache as text: every field of every record, floats by their bits, so that
// two reads of a file give the same text only when they made the same records.
#include "armature/ArmatureDataManager.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <typeinfo>
#include <vector>

namespace kite::fuzz {

class RecordText {
public:
    // Everything in the cache, and what it files under dataFile.
    static std::string of(const std::string& dataFile) {
        RecordText text;
        text.cache(*studio::ArmatureDataManager::getInstance(), dataFile);
        return text._out;
    }

private:
    // Bits show differences that decimal text could hide: 1.0f gives "3f800000 ", 0.0f gives
    // "00000000 " and -0.0f gives "80000000 ". Eight digits, the space and the terminating null
    // take 10 of the 16 bytes.
    void number(float value) {
        char bits[16];
        std::snprintf(bits, sizeof(bits), "%08x ", std::bit_cast<uint32_t>(value));
        _out += bits;
    }
    // Callers cast other integers, enums and flags to int64_t, because a plain int converts
    // equally well to float and to int64_t and the call would be ambiguous.
    void number(int64_t value) { _out += std::to_string(value) + ' '; }
    // The quotes keep an empty string visible as a field of its own.
    void word(const std::string& text) { _out += '"' + text + "\" "; }
    void line(const char* what) { _out += std::string("\n") + what + ' '; }

    // Sorting makes the text independent of the map's iteration order. The keys are copies from
    // the same map, so the callers' at() lookups find each of them.
    template <typename Map>
    static std::vector<std::string> keysOf(const Map& map) {
        std::vector<std::string> keys;
        for (const auto& entry : map) keys.push_back(entry.first);
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    void base(const studio::BaseData& r) {
        for (float value : {r.x, r.y, r.skewX, r.skewY, r.scaleX, r.scaleY, r.tweenRotate}) number(value);
        for (int64_t value : {int64_t(r.zOrder), int64_t(r.isUseColorInfo), int64_t(r.a), int64_t(r.r),
                              int64_t(r.g), int64_t(r.b)})
            number(value);
    }

    void display(const studio::DisplayData& d) {
        line("display");
        // Through a reference to a polymorphic type, typeid names the object's real class, so two
        // displays with equal fields but different classes still differ. The spelling of the name
        // depends on the compiler.
        word(typeid(d).name());
        number(int64_t(d.displayType));
        word(d.displayName);
        // The cast gives null for a display of another class, which then writes no skin data.
        if (const auto* sprite = dynamic_cast<const studio::SpriteDisplayData*>(&d)) base(sprite->skinData);
    }

    void frame(const studio::FrameData& f) {
        line("frame");
        base(f);
        for (int64_t value : {int64_t(f.frameIndex), int64_t(f.duration), int64_t(f.tweenEasing),
                              int64_t(f.easingParamCount), int64_t(f.isTween), int64_t(f.displayIndex),
                              int64_t(f.blendFunc.src), int64_t(f.blendFunc.dst)})
            number(value);
        // The count has already been written above, so it tells how many of the following numbers
        // are parameters. With a count of 0 the loop reads nothing; otherwise easingParams must
        // hold at least that many values.
        for (int32_t i = 0; i < f.easingParamCount; ++i) number(f.easingParams[i]);
        for (const std::string* text : {&f.eventName, &f.movementName, &f.soundName, &f.soundEffectName})
            word(*text);
    }

    // The map key and the record's own name are both written, so a record filed under a different
    // name shows.
    void armature(const std::string& key, const studio::ArmatureData& a) {
        line("armature");
        word(key);
        word(a.name);
        number(a.dataVersion);
        for (const std::string& boneKey : keysOf(a.boneDataDic)) {
            const studio::BoneData& b = *a.boneDataDic.at(boneKey);
            line("bone");
            word(boneKey);
            word(b.name);
            word(b.parentName);
            base(b);
            for (const studio::DisplayData* d : b.displayDataList) display(*d);
        }
    }

    void animation(const std::string& key, const studio::AnimationData& a) {
        line("animation");
        word(key);
        word(a.name);
        // Written unsorted, unlike the movements below, so a change in the order of the names
        // alone changes the text.
        for (const std::string& name : a.movementNames) word(name);
        for (const std::string& movementKey : keysOf(a.movementDataDic)) {
            const studio::MovementData& m = *a.movementDataDic.at(movementKey);
            line("movement");
            word(movementKey);
            word(m.name);
            number(m.scale);
            for (int64_t value : {int64_t(m.duration), int64_t(m.durationTo), int64_t(m.durationTween),
                                  int64_t(m.loop), int64_t(m.tweenEasing)})
                number(value);
            for (const std::string& trackKey : keysOf(m.movementBoneDataDic)) {
                const studio::MovementBoneData& t = *m.movementBoneDataDic.at(trackKey);
                line("track");
                word(trackKey);
                word(t.name);
                for (float value : {t.delay, t.scale, t.duration}) number(value);
                for (const studio::FrameData* f : t.frameList) frame(*f);
            }
        }
    }

    void texture(const std::string& key, const studio::TextureData& t) {
        line("texture");
        word(key);
        word(t.name);
        for (float value : {t.width, t.height, t.pivotX, t.pivotY}) number(value);
        // Each contour starts its own line, so the same vertices divided differently among
        // contours give different text.
        for (const studio::ContourData* c : t.contourDataList) {
            line("contour");
            for (const Vec2& v : c->vertexList) {
                number(v.x);
                number(v.y);
            }
        }
    }

    void cache(studio::ArmatureDataManager& cache, const std::string& dataFile) {
        for (const std::string& key : keysOf(cache.getArmatureDatas()))
            armature(key, *cache.getArmatureDatas().at(key));
        for (const std::string& key : keysOf(cache.getAnimationDatas()))
            animation(key, *cache.getAnimationDatas().at(key));
        for (const std::string& key : keysOf(cache.getTextureDatas()))
            texture(key, *cache.getTextureDatas().at(key));
        // A data file with nothing filed stops here and adds no "filed" line, whereas one filed
        // with four empty lists adds four bare ones.
        if (!cache.hasRelativeData(dataFile)) return;
        const studio::RelativeData& filed = *cache.getRelativeData(dataFile);
        // The lists are told apart only by their position, so this order must stay fixed.
        for (const auto* names : {&filed.armatures, &filed.animations, &filed.textures, &filed.plistFiles}) {
            line("filed");
            for (const std::string& name : *names) word(name);
        }
    }

    std::string _out;
};

} // namespace kite::fuzz
