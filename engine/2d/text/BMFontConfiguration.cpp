#include "2d/text/BMFontConfiguration.h"

#include "base/Data.h"
#include "base/FileUtils.h"

#include <cstring>
#include <utility>

namespace kite {

namespace {

// Descriptor file name as given -> configuration, each retained; made on first use.
std::unordered_map<std::string, BMFontConfiguration*>* s_configurations = nullptr;

bool isBinaryDescriptor(const unsigned char* data, size_t size) {
    return size >= 3 && std::memcmp(data, "BMF", 3) == 0;
}

} // namespace

BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile) {
    auto* configuration = new BMFontConfiguration();
    if (configuration->initWithFNTfile(fntFile)) {
        configuration->autorelease();
        return configuration;
    }
    delete configuration;
    return nullptr;
}

bool BMFontConfiguration::initWithFNTfile(const std::string& fntFile) {
    FileUtils* files = FileUtils::getInstance();
    const Data data = files->getDataFromFile(files->fullPathForFilename(fntFile));
    if (data.isNull()) return false;
    return initWithData(data.getBytes(), static_cast<size_t>(data.getSize()), fntFile);
}

bool BMFontConfiguration::initWithData(const unsigned char* data, size_t size, const std::string& fntFile) {
    if (!data || size < 3) return false;
    if (isBinaryDescriptor(data, size))
        parseBinaryDescriptor(data, size, fntFile);
    else
        parseTextDescriptor(reinterpret_cast<const char*>(data), size, fntFile);
    return true;
}

const BMFontCharDef* BMFontConfiguration::getCharDefinition(uint32_t charID) const {
    const auto found = _charIndex.find(charID);
    return found == _charIndex.end() ? nullptr : &_charDefs[found->second];
}

int32_t BMFontConfiguration::kerningKey(uint32_t first, uint32_t second) {
    return static_cast<int32_t>((first << 16) | (second & 0xFFFFu));
}

int BMFontConfiguration::getKerningAmount(uint32_t first, uint32_t second) const {
    const auto found = _kerning.find(kerningKey(first, second));
    return found == _kerning.end() ? 0 : found->second;
}

void BMFontConfiguration::addCharDefinition(const BMFontCharDef& definition) {
    const auto [where, added] = _charIndex.try_emplace(definition.charID, _charDefs.size());
    if (added)
        _charDefs.push_back(definition);
    else
        _charDefs[where->second] = definition;
    _characterSet.insert(definition.charID);
}

void BMFontConfiguration::setPage(const std::string& pageName, const std::string& fntFile) {
    _atlasName = FileUtils::getInstance()->fullPathFromRelativeFile(pageName, fntFile);
}

BMFontConfiguration* loadBMFontConfiguration(const std::string& fntFile) {
    if (!s_configurations) s_configurations = new std::unordered_map<std::string, BMFontConfiguration*>();
    const auto found = s_configurations->find(fntFile);
    if (found != s_configurations->end()) return found->second;

    BMFontConfiguration* configuration = BMFontConfiguration::create(fntFile);
    if (configuration) {
        configuration->retain();
        s_configurations->emplace(fntFile, configuration);
    }
    return configuration;
}

void purgeBMFontConfigurationCache() {
    if (!s_configurations) return;
    // Taken out first: a release may run code that reaches the cache.
    auto* configurations = std::exchange(s_configurations, nullptr);
    for (auto& entry : *configurations) entry.second->release();
    delete configurations;
}

size_t getBMFontConfigurationCacheSize() {
    return s_configurations ? s_configurations->size() : 0;
}

} // namespace kite
