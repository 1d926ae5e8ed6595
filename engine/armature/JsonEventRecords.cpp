/*
 * Builds the records for the places the event side opens and closes. beginRecord() creates a
 * record and pushes its place, member() fills it, and endRecord() pops the place and passes the
 * record to its parent or to a waiting list. Pointers are cleared and lists emptied as ownership
 * moves on, so dropRecords() can release exactly what is left. finish() empties the waiting lists
 * once the root has closed.
 */
#include "armature/JsonEventReader.h"

namespace kite::studio::jsonevents {

// Called with a known _key and a value that is no container. The read helpers leave the field
// untouched on a wrong type, so the record keeps its default.
void EventReader::member(Place place, const Json& value) {
    switch (place) {
    case Place::Root:
        if (_key == Member::ContentScale) readFloat(value, _context->contentScale);
        break;
    case Place::Armature:
        if (_key == Member::Name) readText(value, _armature->name);
        // Goes to the record first; the context receives it when the bone list opens or the
        // armature ends.
        if (_key == Member::Version) readFloat(value, _armature->dataVersion);
        break;
    case Place::Bone:
        // Positions are scaled when the bone ends: absent ones too.
        readPlacement(_key, value, *_bone);
        if (_key == Member::Z) readInt(value, _bone->zOrder);
        if (_key == Member::Name) readText(value, _bone->name);
        if (_key == Member::Parent) readText(value, _bone->parentName);
        break;
    case Place::Colour:
        if (_key == Member::A) readInt(value, _colour->a);
        if (_key == Member::R) readInt(value, _colour->r);
        if (_key == Member::G) readInt(value, _colour->g);
        if (_key == Member::B) readInt(value, _colour->b);
        break;
    case Place::Display:
        // Kept aside with the name and plist, because the type decides which class makeDisplay()
        // creates.
        if (_key == Member::DisplayType) readInt(value, _display.type);
        if (_key == Member::Name) readText(value, _display.name);
        if (_key == Member::Plist) readText(value, _display.plist);
        break;
    case Place::Skin:
        readPlacement(_key, value, _display.skin);
        break;
    case Place::Animation:
        if (_key == Member::Name) readText(value, _animation->name);
        break;
    case Place::Movement:
        movementMember(value);
        break;
    case Place::Track:
        if (_key == Member::Name) readText(value, _track->name);
        if (_key == Member::Delay) readFloat(value, _track->delay);
        break;
    case Place::Texture:
        if (_key == Member::Name) readText(value, _texture->name);
        if (_key == Member::Width) readFloat(value, _texture->width);
        if (_key == Member::Height) readFloat(value, _texture->height);
        if (_key == Member::PivotX) readFloat(value, _texture->pivotX);
        if (_key == Member::PivotY) readFloat(value, _texture->pivotY);
        break;
    case Place::Vertex:
        if (_key == Member::X) readFloat(value, _vertex.x);
        if (_key == Member::Y) readFloat(value, _vertex.y);
        break;
    default:
        break;
    }
}

void EventReader::movementMember(const Json& value) {
    switch (_key) {
    case Member::Name:
        readText(value, _movement->name);
        break;
    case Member::Loop:
        // Any present value but true reads as false.
        if (!value.IsNull()) _movement->loop = value.IsTrue();
        break;
    case Member::DurationTween:
        readInt(value, _movement->durationTween);
        break;
    case Member::DurationTo:
        readInt(value, _movement->durationTo);
        break;
    case Member::Duration:
        readInt(value, _movement->duration);
        break;
    case Member::Scale:
        // Held back until the movement ends, as the duration it depends on may come later.
        readFloat(value, _movementScale);
        break;
    case Member::TweenEasing:
        readInt(value, _movement->tweenEasing);
        break;
    default:
        break;
    }
}

// Overwrites the current pointer without releasing it, so the previous record of that kind must
// already have gone through endRecord() or close().
bool EventReader::beginRecord(Place place) {
    switch (place) {
    case Place::Armature:
        _armature = new ArmatureData();
        break;
    case Place::Bone:
        _bone = new BoneData();
        break;
    case Place::Display:
        // Clears what the previous display left, including its skinned mark.
        _display = DisplayMembers();
        break;
    case Place::Skin:
        // A skin that omits a skew gets Placement's 1, whereas a sprite without any skin keeps the
        // defaults of its own skinData.
        _display.skin = Placement();
        break;
    case Place::Animation:
        _animation = new AnimationData();
        break;
    case Place::Movement:
        _movement = new MovementData();
        _movementScale = 1.0f;
        break;
    case Place::Track:
        _track = new MovementBoneData;
        break;
    case Place::Frame:
        // Reached for list elements that are no objects; StartObject() creates the others itself.
        _frame = new FrameData;
        break;
    case Place::Texture:
        _texture = new TextureData();
        // An absent pivot must read as 0, whatever the constructor sets.
        _texture->pivotX = _texture->pivotY = 0;
        break;
    case Place::Contour:
        _contour = new ContourData();
        _vertices.clear();
        break;
    case Place::Vertex:
        _vertex = kite::Vec2(0, 0);
        break;
    default:
        break;
    }
    // If this gives up, the new record is still held by its member pointer and is released by
    // dropRecords().
    return enter(place);
}

// Also runs for list places, most of which only need the pop. The level is copied first because
// its seen bits are still needed after it.
void EventReader::endRecord() {
    const Level level = top();
    --_depth;
    _key = Member::Unknown;
    switch (level.place) {
    case Place::Root:
        // Set only when the root object closes; read() requires it besides an error-free parse.
        _done = true;
        break;
    case Place::Armature:
        // Repeated here for armatures without a bone list, so the last armature's version governs
        // the animations that follow.
        _context->dataVersion = _armature->dataVersion;
        _armatures.push_back(_armature);
        _armature = nullptr;
        break;
    case Place::Bone:
        _bone->x *= _context->contentScale;
        _bone->y *= _context->contentScale;
        adoptRecord(_armature, &ArmatureData::addBoneData, _bone);
        _bone = nullptr;
        break;
    case Place::Display:
        adoptRecord(_bone, &BoneData::addDisplayData, makeDisplay());
        break;
    case Place::Skin:
        // Only marks that a skin was given; its numbers stay in _display until the sprite is made.
        _display.skinned = true;
        break;
    case Place::Animation:
        _animations.push_back(_animation);
        _animation = nullptr;
        break;
    case Place::Movement:
        // The scale counts only beside a duration, of whatever type.
        _movement->scale = level.seen & bit(Member::Duration) ? _movementScale : 1.0f;
        _movement->movementBoneDataDic.reserve(_tracks.size());
        for (MovementBoneData* track : _tracks)
            adoptRecord(_movement, &MovementData::addMovementBoneData, track);
        // These tracks now belong to the movement; left in the list, they would join the next
        // movement as well.
        _tracks.clear();
        adoptRecord(_animation, &AnimationData::addMovement, _movement);
        _movement = nullptr;
        break;
    case Place::Track:
        _track->frameList.reserve(_frames.size());
        // Key frames are added in reading order, and the track is finished only after the last of
        // them.
        for (FrameData* frame : _frames) DataReaderHelper::addFrame(_track, frame, _context);
        _frames.clear();
        DataReaderHelper::finishTrack(_track, _context);
        _tracks.push_back(_track);
        _track = nullptr;
        break;
    case Place::Frame:
        _frames.push_back(_frame);
        _frame = nullptr;
        break;
    case Place::Easing:
        // The key frame is still open here, because its easing list is nested in it. An empty list
        // passes a count of 0.
        _frame->setEasingParams(_easing.data(), static_cast<int>(_easing.size()));
        break;
    case Place::Texture:
        _textures.push_back(_texture);
        _texture = nullptr;
        break;
    case Place::Contour:
        // Adds the vertices last to first: three go in as 2, 1, 0. Testing before decrementing
        // keeps the unsigned index from wrapping into the body when there are none.
        for (size_t i = _vertices.size(); i-- > 0;) _contour->addVertex(_vertices[i]);
        adoptRecord(_texture, &TextureData::addContourData, _contour);
        _contour = nullptr;
        break;
    case Place::Vertex:
        _vertices.push_back(_vertex);
        break;
    default:
        break;
    }
}

// Runs when the display ends and all its members are known. A type that is none of the three kinds
// still yields a sprite record, but without name or skin.
DisplayData* EventReader::makeDisplay() {
    const DisplayMembers& members = _display;
    DisplayData* display = nullptr;
    if (members.type == CS_DISPLAY_PARTICLE) {
        display = new ParticleDisplayData();
        // The enclosing armature joins _armatures only when it ends, so the current size is the
        // index it will get: 0 for the first.
        if (!members.plist.empty()) _particles.push_back({_armatures.size(), display, members.plist});
    } else if (members.type == CS_DISPLAY_ARMATURE) {
        display = new ArmatureDisplayData();
        display->displayName = members.name;
    } else {
        auto* sprite = new SpriteDisplayData();
        display = sprite;
        if (members.type == CS_DISPLAY_SPRITE) {
            sprite->displayName = members.name;
            if (members.skinned) {
                const Placement& skin = members.skin;
                BaseData& record = sprite->skinData;
                // The skin was read unscaled; its position is scaled here, once.
                record.x = skin.x * _context->contentScale;
                record.y = skin.y * _context->contentScale;
                record.skewX = skin.skewX;
                record.skewY = skin.skewY;
                record.scaleX = skin.scaleX;
                record.scaleY = skin.scaleY;
            }
        }
    }
    // Set last, so the type stays as read even where the class was only the fallback.
    display->displayType = members.type;
    return display;
}

void EventReader::finish() {
    size_t particle = 0;
    for (size_t i = 0; i < _armatures.size(); ++i) {
        // Particles were queued while armatures were read one after another, so their indexes
        // never fall and one cursor serves the whole loop. Each file is set before its armature is
        // handed over, while the borrowed display is still held by it.
        for (; particle < _particles.size() && _particles[particle].armature == i; ++particle)
            DataReaderHelper::setParticleFile(_particles[particle].display, _particles[particle].plist,
                                              _context);
        DataReaderHelper::insertArmature(_armatures[i], _context);
    }
    // Emptied so that the destructor does not release records already handed over.
    _armatures.clear();
    _particles.clear();
    for (AnimationData* animation : _animations) DataReaderHelper::insertAnimation(animation, _context);
    _animations.clear();
    for (TextureData* texture : _textures) DataReaderHelper::insertTexture(texture, _context);
    _textures.clear();
    // Sheet names are dropped when the context does not load sheets by itself.
    if (!DataReaderHelper::autoLoadsSheets(_context)) return;
    for (const std::string& sheet : _sheets) DataReaderHelper::addSheet(sheet, _context);
}

// Has nothing to release after a finished read. It leaves the pointers set, so it must run just
// once, from the destructor.
void EventReader::dropRecords() {
    // _colour is left out because it points into a bone or key frame already listed here.
    kite::Ref* open[] = {_armature, _bone, _animation, _movement, _track, _frame, _texture, _contour};
    for (kite::Ref* record : open)
        if (record) record->release();
    for (FrameData* frame : _frames) frame->release();
    for (MovementBoneData* track : _tracks) track->release();
    for (ArmatureData* armature : _armatures) armature->release();
    for (AnimationData* animation : _animations) animation->release();
    for (TextureData* texture : _textures) texture->release();
}

} // namespace kite::studio::jsonevents
