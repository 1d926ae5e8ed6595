// Armature XML: bones without rest transforms, key frames relative to the parent bone's key
// frame, degrees and y pointing down; converted here into the records' conventions.
#include "armature/ArmatureDataManager.h"
#include "armature/ArmatureTransform.h"
#include "armature/DataReaderHelper.h"
#include "armature/RecordArena.h"

#include <GLES2/gl2.h>
#include <tinyxml2.h>

#include <cmath>
#include <cstring>

namespace kite::studio {
namespace {

using tinyxml2::XMLElement;

// Pi / 180, the factor from degrees to radians: 90 * kDegrees is about 1.5708.
constexpr float kDegrees = 0.017453292f;

// Attribute names that depend on the file's version. The pointers refer to string literals, so
// copies are cheap and nothing is freed.
struct XmlNames {
    const char* x;
    const char* y;
    const char* pivotX;
    const char* pivotY;
};

// The prefixed names apply from version 2.0 inclusive; a 1.9 file still uses the plain ones.
XmlNames namesFor(float version) {
    if (version >= 2.0f) return {"kite_x", "kite_y", "kite_pX", "kite_pY"};
    return {"x", "y", "pX", "pY"};
}

// A missing or non-numeric attribute returns false and leaves out untouched. Callers rely on that:
// they preset a default, or pass a record's field directly and keep its initial value.
bool readFloat(const XMLElement* element, const char* name, float& out) {
    return element->QueryFloatAttribute(name, &out) == tinyxml2::XML_SUCCESS;
}

// Same contract as readFloat: out changes only on success.
bool readInt(const XMLElement* element, const char* name, int& out) {
    return element->QueryIntAttribute(name, &out) == tinyxml2::XML_SUCCESS;
}

// Without twE, or with text that is no number, the record keeps its own default. "NaN" becomes 0,
// 2 becomes 3, and other integers pass through unchanged.
void readEasing(const XMLElement* element, int32_t& out) {
    const char* text = element->Attribute("twE");
    if (!text) return;
    if (std::strcmp(text, "NaN") == 0) {
        out = 0;
        return;
    }
    int value = 0;
    if (element->QueryIntAttribute("twE", &value) == tinyxml2::XML_SUCCESS) out = value == 2 ? 3 : value;
}

// Numbers without a case fall to the default, which is source-over blending for premultiplied
// colours; 0 selects the form for colours that are not premultiplied.
kite::BlendFunc blendOf(int number) {
    switch (number) {
    case 0:
        return {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    case 3:
        return {GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA};
    case 5:
        return {GL_ONE, GL_ONE_MINUS_SRC_COLOR};
    case 8:
        return {GL_SRC_ALPHA, GL_ONE};
    default:
        return {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    }
}

// Combines an additive part with a percentage multiplier, where 2.55 turns a percentage into the 0
// to 255 scale. With a multiplier of 50 and a plain value of 10, 127.5 + 10 is cut to 137. The
// result is not clamped, and each part has its own default for when its attribute is absent.
int colourPart(const XMLElement* element, const char* plain, const char* multiplier, int plainDefault,
               int multiplierDefault) {
    int value = plainDefault;
    int scale = multiplierDefault;
    readInt(element, plain, value);
    readInt(element, multiplier, scale);
    return static_cast<int>(std::trunc(scale * 2.55 + value));
}

class XmlReader {
public:
    explicit XmlReader(ParseContext* context) : _context(context) {}

    // The order matters. The names must be chosen before anything is read, and armatures must be
    // inserted before animations, because readAnimation looks its armature up by name and drops
    // the animation if there is none.
    void read(const XMLElement* root) {
        // A root without a version leaves the context's xmlVersion as it was, and that value then
        // picks the names.
        root->QueryFloatAttribute("version", &_context->xmlVersion);
        _names = namesFor(_context->xmlVersion);
        if (const XMLElement* armatures = root->FirstChildElement("armatures"))
            for (const XMLElement* e = armatures->FirstChildElement("armature"); e;
                 e = e->NextSiblingElement("armature"))
                DataReaderHelper::insertArmature(readArmature(e), _context);
        if (const XMLElement* animations = root->FirstChildElement("animations"))
            for (const XMLElement* e = animations->FirstChildElement("animation"); e;
                 e = e->NextSiblingElement("animation"))
                DataReaderHelper::insertAnimation(readAnimation(e), _context);
        if (const XMLElement* atlas = root->FirstChildElement("TextureAtlas"))
            for (const XMLElement* e = atlas->FirstChildElement("SubTexture"); e;
                 e = e->NextSiblingElement("SubTexture"))
                DataReaderHelper::insertTexture(readTexture(e), _context);
    }

private:
    // Returns null for an armature without a name; read() hands that null straight to
    // insertArmature. The other readers that return null pass it on to their callers in the same
    // way.
    ArmatureData* readArmature(const XMLElement* element) {
        const char* name = element->Attribute("name");
        if (!name) return nullptr;
        auto* armature = new ArmatureData();
        armature->name = name;
        for (const XMLElement* e = element->FirstChildElement("b"); e; e = e->NextSiblingElement("b"))
            adoptRecord(armature, &ArmatureData::addBoneData, readBone(e));
        return armature;
    }

    BoneData* readBone(const XMLElement* element) {
        const char* name = element->Attribute("name");
        if (!name) return nullptr;
        auto* bone = new BoneData();
        bone->name = name;
        if (const char* parent = element->Attribute("parent")) bone->parentName = parent;
        readInt(element, "z", bone->zOrder);
        for (const XMLElement* e = element->FirstChildElement("d"); e; e = e->NextSiblingElement("d")) {
            // Stays 0 when the attribute is absent, so a display is a sprite unless marked
            // otherwise.
            int isArmature = 0;
            readInt(e, "isArmature", isArmature);
            DisplayData* display = isArmature ? static_cast<DisplayData*>(new ArmatureDisplayData())
                                              : static_cast<DisplayData*>(new SpriteDisplayData());
            if (const char* displayName = e->Attribute("name")) display->displayName = displayName;
            adoptRecord(bone, &BoneData::addDisplayData, display);
        }
        return bone;
    }

    // An animation is tied to its armature by sharing its name. The armature is needed here
    // because each track is checked against its bones and their parents.
    AnimationData* readAnimation(const XMLElement* element) {
        const char* name = element->Attribute("name");
        if (!name) return nullptr;
        ArmatureData* armature = ArmatureDataManager::getInstance()->getArmatureData(name);
        if (!armature) return nullptr;
        auto* animation = new AnimationData();
        animation->name = name;
        for (const XMLElement* e = element->FirstChildElement("mov"); e; e = e->NextSiblingElement("mov"))
            adoptRecord(animation, &AnimationData::addMovement, readMovement(e, armature));
        return animation;
    }

    MovementData* readMovement(const XMLElement* element, ArmatureData* armature) {
        const char* name = element->Attribute("name");
        if (!name) return nullptr;
        auto* movement = new MovementData();
        movement->name = name;
        readInt(element, "dr", movement->duration);
        readInt(element, "to", movement->durationTo);
        readInt(element, "drTW", movement->durationTween);
        // The 1 is never stored by itself: without lp the movement keeps its own default. When
        // present, 0 means no loop and any other number means loop.
        int loop = 1;
        if (readInt(element, "lp", loop)) movement->loop = loop != 0;
        readEasing(element, movement->tweenEasing);

        const XMLElement* e = element->FirstChildElement("b");
        while (e) {
            const char* boneName = e->Attribute("name");
            BoneData* bone = boneName ? armature->getBoneData(boneName) : nullptr;
            // Skips a track that has no name, names a bone the armature lacks, or repeats a bone
            // already added, so the first track of a bone wins. readMovementBone depends on the
            // name having been checked here.
            if (!boneName || !bone || movement->getMovementBoneData(boneName)) {
                e = e->NextSiblingElement();
                continue;
            }
            // Key frames are stored relative to the parent bone's, so the parent's track is looked
            // up in the same movement. It stays null for a root bone or when the movement has no
            // track for the parent; the frames then keep their values without conversion to a
            // parent.
            const XMLElement* parent = nullptr;
            if (!bone->parentName.empty())
                for (const XMLElement* p = element->FirstChildElement("b"); p;
                     p = p->NextSiblingElement("b")) {
                    const char* parentName = p->Attribute("name");
                    if (parentName && bone->parentName == parentName) {
                        parent = p;
                        break;
                    }
                }
            adoptRecord(movement, &MovementData::addMovementBoneData, readMovementBone(e, parent));
            e = e->NextSiblingElement("b");
        }
        return movement;
    }

    // Builds a track in one pass over the child's frames, with a second cursor moving through the
    // parent's frames. The element must have a name, since it is assigned to a string without a
    // check.
    MovementBoneData* readMovementBone(const XMLElement* element, const XMLElement* parent) {
        auto* track = new MovementBoneData();
        readFloat(element, "sc", track->scale);
        float delay = 0;
        // Positive delays are shifted down by one and the rest are kept: 0.25 becomes -0.75, 1
        // becomes 0, and 0 or -0.5 stays as it is.
        if (readFloat(element, "dl", delay)) track->delay = delay > 0 ? delay - 1 : delay;
        track->name = element->Attribute("name");

        std::vector<const XMLElement*> parentFrames;
        if (parent)
            for (const XMLElement* f = parent->FirstChildElement("f"); f; f = f->NextSiblingElement("f"))
                parentFrames.push_back(f);
        // Start of the next child frame, counted in frames from the beginning of the track.
        int total = 0;
        const XMLElement* parentFrame = nullptr;
        int parentStart = 0;
        int parentLength = 0;
        size_t next = 0;
        for (const XMLElement* f = element->FirstChildElement("f"); f; f = f->NextSiblingElement("f")) {
            // Advances to the parent frame whose span contains the child's start. With parent
            // lengths 5 and 10 and child lengths 3, 4 and 8, the children start at 0, 3 and 7: the
            // first two use parent frame 0 (0 to 4), the third uses parent frame 1 (5 to 14). The
            // cursor never goes back, which works as long as durations are not negative. Once the
            // parent's frames run out, the last one stays in use.
            while (!parentFrames.empty() && next < parentFrames.size()) {
                if (parentFrame && parentStart <= total && total < parentStart + parentLength) break;
                // Adds the length of the frame being left, which is 0 on the first pass, so this
                // must come before parentLength is read anew.
                parentStart += parentLength;
                parentFrame = parentFrames[next];
                readInt(parentFrame, "dr", parentLength);
                ++next;
            }
            FrameData* frame = readFrame(f, parentFrame);
            adoptRecord(track, &MovementBoneData::addFrameData, frame);
            // The index is the frame's start time, not its position in the list: lengths 3, 4 and
            // 8 give 0, 3 and 7, and a track duration of 15.
            frame->frameIndex = total;
            total += frame->duration;
            track->duration = static_cast<float>(total);
        }
        // Both calls work on the whole track, so they come after the last frame has been added and
        // the duration is final.
        DataReaderHelper::unwrapRotation(track);
        DataReaderHelper::appendClosingFrame(track);
        return track;
    }

    // Fills a frame from its attributes, leaving record defaults where one is absent, then makes
    // it relative to parentFrame if there is one.
    FrameData* readFrame(const XMLElement* element, const XMLElement* parentFrame) {
        auto* frame = new FrameData();
        if (const char* movement = element->Attribute("mov")) frame->movementName = movement;
        if (const char* event = element->Attribute("evt")) frame->eventName = event;
        if (const char* sound = element->Attribute("sd")) frame->soundName = sound;
        if (const char* effect = element->Attribute("sdE")) frame->soundEffectName = effect;
        bool isTween = true;
        if (element->QueryBoolAttribute("tweenFrame", &isTween) == tinyxml2::XML_SUCCESS)
            frame->isTween = isTween;

        float value = 0;
        if (readFloat(element, _names.x, value)) frame->x = value;
        // Y points down in the XML and up in the records, hence the sign.
        if (readFloat(element, _names.y, value)) frame->y = -value;
        readFloat(element, "cX", frame->scaleX);
        readFloat(element, "cY", frame->scaleY);
        if (readFloat(element, "kX", value)) frame->skewX = value * kDegrees;
        // Flipping the y axis reverses this angle too, while kX keeps its sign: 90 in both gives a
        // skewX of about 1.5708 and a skewY of about -1.5708.
        if (readFloat(element, "kY", value)) frame->skewY = value * -kDegrees;
        readInt(element, "z", frame->zOrder);
        readInt(element, "dr", frame->duration);
        readInt(element, "dI", frame->displayIndex);
        readFloat(element, "twR", frame->tweenRotate);
        int blend = 0;
        if (readInt(element, "bd", blend)) frame->blendFunc = blendOf(blend);
        readEasing(element, frame->tweenEasing);

        // Without this child the frame keeps its default colour and isUseColorInfo is left alone.
        if (const XMLElement* colour = element->FirstChildElement("colorTransform")) {
            frame->a = colourPart(colour, "a", "aM", 0, 100);
            frame->r = colourPart(colour, "r", "rM", 0, 100);
            frame->g = colourPart(colour, "g", "gM", 0, 100);
            frame->b = colourPart(colour, "b", "bM", 100, 0);
            frame->isUseColorInfo = true;
        }

        // The parent's values are taken from its XML element, not from its finished record,
        // because that record has already been made relative to its own parent. They need the same
        // sign and unit changes as the frame above, or the two could not be compared. Only
        // position and skew are filled in; the rest of the parent keeps its defaults.
        if (parentFrame) {
            BaseData parent;
            if (readFloat(parentFrame, _names.x, value)) parent.x = value;
            if (readFloat(parentFrame, _names.y, value)) parent.y = -value;
            float skew = 0;
            readFloat(parentFrame, "kX", skew);
            parent.skewX = skew * kDegrees;
            // readFloat leaves the variable alone when kY is missing, so without this reset the
            // parent's kX would be used as its kY.
            skew = 0;
            readFloat(parentFrame, "kY", skew);
            parent.skewY = skew * -kDegrees;
            ArmatureTransform::relativeToParent(*frame, parent);
        }
        return frame;
    }

    TextureData* readTexture(const XMLElement* element) {
        auto* texture = new TextureData();
        if (const char* name = element->Attribute("name")) texture->name = name;
        float pivotX = 0;
        float pivotY = 0;
        float width = 0;
        float height = 0;
        readFloat(element, _names.pivotX, pivotX);
        readFloat(element, _names.pivotY, pivotY);
        readFloat(element, "width", width);
        readFloat(element, "height", height);
        // A zero size keeps the centre pivot rather than a non-finite one.
        if (width != 0 && height != 0) {
            // Pivots become fractions of the size, with y measured from the bottom: a 100 by 50
            // texture with its pivot at (25, 10) gives 0.25 and 0.8.
            texture->pivotX = pivotX / width;
            texture->pivotY = (height - pivotY) / height;
        }
        for (const XMLElement* c = element->FirstChildElement("con"); c; c = c->NextSiblingElement("con")) {
            auto* contour = new ContourData();
            for (const XMLElement* v = c->FirstChildElement("con_vt"); v;
                 v = v->NextSiblingElement("con_vt")) {
                float x = 0;
                float y = 0;
                readFloat(v, "x", x);
                readFloat(v, "y", y);
                // Same flip of y as for the frames; a missing coordinate counts as 0.
                contour->addVertex(kite::Vec2(x, -y));
            }
            adoptRecord(texture, &TextureData::addContourData, contour);
        }
        return texture;
    }

    // Borrowed: the context must outlive the reader.
    ParseContext* _context;
    XmlNames _names{};
};

} // namespace

// Text that does not parse, or has no root element, only sets context->failed and inserts nothing.
// Attribute strings point into the document, which dies on return, so the readers copy them into
// the records' own strings.
void DataReaderHelper::parseXmlData(const std::string& text, ParseContext* context) {
    RecordArena arena;
    tinyxml2::XMLDocument document;
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS || !document.RootElement()) {
        context->failed = true;
        return;
    }
    XmlReader(context).read(document.RootElement());
}

} // namespace kite::studio
