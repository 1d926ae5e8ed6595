/*
 * Holds a list of layers and shows one of them at a time by making it the node's child. Each
 * stored layer carries a reference taken in addLayer, so it survives while it is not a child; the
 * destructor or switchToAndReleaseMe gives that reference back. _enabledLayer is the index of the
 * shown layer, and both switch methods move it.
 */
#include "2d/layers/Layer.h"

#include "base/Log.h"
#include "base/StringUtils.h"
#include "core/Director.h"

namespace kite {

LayerMultiplex::~LayerMultiplex() {
    for (Layer* layer : _layers) {
        // Slots emptied by switchToAndReleaseMe are null.
        if (layer) layer->cleanup();
    }
    for (Layer* layer : _layers) {
        if (layer) layer->release();
    }
    _layers.clear();
}

LayerMultiplex* LayerMultiplex::createWithArray(const Vector<Layer*>& layers) {
    auto* multiplex = new LayerMultiplex();
    if (multiplex->initWithArray(layers)) {
        multiplex->autorelease();
        return multiplex;
    }
    delete multiplex;
    return nullptr;
}

bool LayerMultiplex::init() {
    setContentSize(Director::getInstance()->getWinSize());
    _enabledLayer = 0;
    return true;
}

bool LayerMultiplex::initWithArray(const Vector<Layer*>& layers) {
    setContentSize(Director::getInstance()->getWinSize());
    for (Layer* layer : layers) addLayer(layer);
    _enabledLayer = 0;
    // An empty list shows nothing.
    if (!_layers.empty() && _layers[0]) addChild(_layers[0]);
    return true;
}

void LayerMultiplex::addLayer(Layer* layer) {
    // A null is skipped, not stored, so later layers move down: {A, null, B} puts B at index 1.
    if (!layer) return;
    layer->retain();
    _layers.push_back(layer);
}

std::string LayerMultiplex::getDescription() const {
    return StringUtils::format("<LayerMultiplex | Tag = %d, Layers = %d", _tag,
                               static_cast<int>(_children.size()));
}

void LayerMultiplex::switchTo(int index) {
    if (index < 0 || static_cast<size_t>(index) >= _layers.size() || !_layers[index]) {
        log("LayerMultiplex::switchTo: no layer at index %d", index);
        return;
    }
    if (_enabledLayer < _layers.size() && _layers[_enabledLayer]) removeChild(_layers[_enabledLayer], true);
    _enabledLayer = static_cast<unsigned int>(index);
    addChild(_layers[_enabledLayer]);
}

void LayerMultiplex::switchToAndReleaseMe(int index) {
    // The index already shown is refused as well: its slot is emptied below, and addChild would
    // then get null.
    if (index < 0 || static_cast<size_t>(index) >= _layers.size() || !_layers[index] ||
        static_cast<unsigned int>(index) == _enabledLayer) {
        log("LayerMultiplex::switchToAndReleaseMe: no layer at index %d", index);
        return;
    }
    if (_enabledLayer < _layers.size() && _layers[_enabledLayer]) {
        removeChild(_layers[_enabledLayer], true);
        _layers[_enabledLayer]->release();
        // The slot stays so that the other indexes hold; a later switchTo to it only logs.
        _layers[_enabledLayer] = nullptr;
    }
    _enabledLayer = static_cast<unsigned int>(index);
    addChild(_layers[_enabledLayer]);
}

} // namespace kite
