/*
 * Makes the shared library on first request, fills it with the default loaders and gives it up on
 * demand. One static pointer holds the state: getInstance sets it and
 * destroySharedNodeLoaderLibrary clears it. Loaders that were added to the old library are not
 * carried over to the next one.
 */
#include "builder/NodeLoaderLibraryDefaults.h"

#include "builder/ControlLoader.h"
#include "builder/KBFileLoader.h"
#include "builder/LabelBMFontLoader.h"
#include "builder/LabelTTFLoader.h"
#include "builder/LayerLoader.h"
#include "builder/MenuItemLoader.h"
#include "builder/MenuLoader.h"
#include "builder/NodeLoader.h"
#include "builder/NodeLoaderLibrary.h"
#include "builder/ParticleSystemQuadLoader.h"
#include "builder/Scale9SpriteLoader.h"
#include "builder/ScrollViewLoader.h"
#include "builder/SpriteLoader.h"

namespace kite::builder {

namespace {
NodeLoaderLibrary* sharedLibrary = nullptr;
} // namespace

NodeLoaderLibrary* NodeLoaderLibrary::getInstance() {
    if (!sharedLibrary) {
        sharedLibrary = new NodeLoaderLibrary();
        sharedLibrary->registerDefaultNodeLoaders();
    }
    return sharedLibrary;
}

void destroySharedNodeLoaderLibrary() {
    // Cleared before the release, so that a getInstance call made while the old library is being
    // destroyed does not return the dying one.
    NodeLoaderLibrary* library = sharedLibrary;
    sharedLibrary = nullptr;
    if (library) library->release();
}

void NodeLoaderLibrary::registerDefaultNodeLoaders() {
    // Names already registered are kept, so a library that has its own CCNode loader still has it
    // after this.
    registerNodeLoader("CCNode", NodeLoader::create());
    registerNodeLoader("CCLayer", LayerLoader::create());
    registerNodeLoader("CCLayerColor", LayerColorLoader::create());
    registerNodeLoader("CCLayerGradient", LayerGradientLoader::create());
    registerNodeLoader("CCSprite", SpriteLoader::create());
    registerNodeLoader("CCLabelBMFont", LabelBMFontLoader::create());
    registerNodeLoader("CCLabelTTF", LabelTTFLoader::create());
    registerNodeLoader("CCScale9Sprite", Scale9SpriteLoader::create());
    registerNodeLoader("CCScrollView", ScrollViewLoader::create());
    registerNodeLoader("KBFile", KBFileLoader::create());
    registerNodeLoader("CCMenu", MenuLoader::create());
    registerNodeLoader("CCMenuItemImage", MenuItemImageLoader::create());
    registerNodeLoader("CCControlButton", ControlButtonLoader::create());
    registerNodeLoader("CCParticleSystemQuad", ParticleSystemQuadLoader::create());
}

} // namespace kite::builder
