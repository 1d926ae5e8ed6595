/*
 * Lays out a label's UTF-16 text and writes one quad per visible glyph into the atlas of the
 * glyph's page. rebuildLetters runs the steps in order: prepare glyphs and page nodes, place
 * letters, wrap and place again if a line is too wide, align, then refresh letter sprites, quads
 * and colours. The steps share _lettersInfo, where an entry's index is the index of its code unit
 * in _currentUTF16String, and _limitShowCount, the number of entries in use. Changing the text
 * therefore means counting lines, fetching kernings and placing letters again.
 */
#include "2d/text/Label.h"

#include "2d/sprites/Sprite.h"
#include "2d/text/Font.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "core/Director.h"
#include "renderer/TextureAtlas.h"

#include <algorithm>
#include <vector>

namespace kite {

namespace {

float contentScale() {
    // Without a Director, pixels and points are taken as equal.
    Director* director = Director::getInstance();
    return director ? director->getContentScaleFactor() : 1.0f;
}

void appendUnits(std::vector<char16_t>& to, const std::vector<char16_t>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

} // namespace

void Label::countLines() {
    if (_currentUTF16String.empty()) {
        _lineCount = 0;
        return;
    }
    // A line break at the very end opens no further line: "a\nb\n" counts as 2. Leaving out the
    // last unit needs a non-empty text, which the check above ensures.
    _lineCount =
        1 + static_cast<int>(std::count(_currentUTF16String.begin(), _currentUTF16String.end() - 1, u'\n'));
}

bool Label::computeKernings() {
    // The label owns the kerning array and frees the old one first. placeLetters reads it by code
    // unit index, so this must run again after each change to the text.
    delete[] _horizontalKernings;
    _horizontalKernings = nullptr;
    if (!_fontAtlas || !_fontAtlas->getFont()) return false;
    int count = 0;
    _horizontalKernings = _fontAtlas->getFont()->getKernings(_currentUTF16String, count);
    return _horizontalKernings != nullptr;
}

bool Label::recordLetter(const Vec2& position, const LetterDefinition& def, int index) {
    // The list grows by one entry at most, so indices must arrive in ascending order from 0. It is
    // not shrunk for a shorter text; entries from _limitShowCount on are left over and must not be
    // read.
    if (static_cast<size_t>(index) >= _lettersInfo.size()) _lettersInfo.emplace_back();
    LetterPlacement& placement = _lettersInfo[static_cast<size_t>(index)];
    placement.def = def;
    placement.position = position;
    placement.contentSize = Size(def.width, def.height);
    ++_limitShowCount;
    return def.valid;
}

bool Label::recordPlaceholder(int index) {
    if (static_cast<size_t>(index) >= _lettersInfo.size()) _lettersInfo.emplace_back();
    // Keeps the index in step with the text for a unit that has no glyph. Only the flag is reset,
    // so the other fields may still describe an earlier letter; check valid before using them.
    _lettersInfo[static_cast<size_t>(index)].def.valid = false;
    ++_limitShowCount;
    return false;
}

void Label::rebuildLetters() {
    if (!_fontAtlas || _currentUTF16String.empty()) return;

    // writeLetterQuads appends behind the existing quads, so the old text must be gone from the
    // atlases first.
    for (SpriteBatchNode* batchNode : _batchNodes)
        if (batchNode->getTextureAtlas()) batchNode->getTextureAtlas()->removeAllQuads();

    _fontAtlas->prepareLetters(_currentUTF16String);

    // Counted after the glyphs are prepared, so that pages added for this text also get a batch
    // node below.
    const size_t pages = _fontAtlas->getTextures().size();
    // A purge that this label missed (off stage) may have replaced pages.
    for (size_t slot = 0; slot < std::min(pages, _batchNodes.size()); ++slot) {
        Texture2D* page = _fontAtlas->getTexture(static_cast<int>(slot));
        TextureAtlas* atlas = _batchNodes[slot]->getTextureAtlas();
        if (page && atlas && atlas->getTexture() != page) atlas->setTexture(page);
    }
    // Slot 0 is the label itself; later pages get a batch node as a child. The slot number must
    // equal the page number, since letters find their batch node by def.page.
    for (size_t slot = _batchNodes.size(); slot < pages; ++slot) {
        SpriteBatchNode* batchNode =
            SpriteBatchNode::createWithTexture(_fontAtlas->getTexture(static_cast<int>(slot)), 29);
        // Letters on pages without a batch node are skipped when the quads are written.
        if (!batchNode) break;
        batchNode->setAnchorPoint(Vec2::ANCHOR_TOP_LEFT);
        batchNode->setPosition(Vec2::ZERO);
        // Letter sprites are recognised by a tag of 0 or more, so a page node is added without a
        // usable tag.
        Node::addChild(batchNode, 0, Node::INVALID_TAG);
        _batchNodes.push_back(batchNode);
    }

    placeLetters();
    // Wrapping needs the positions of the first pass to measure with. It changes the text, so the
    // letters are then placed a second time.
    if (_maxLineWidth > 0 && _contentSize.width > static_cast<float>(_maxLineWidth) && wrapLines())
        placeLetters();
    // Left-aligned lines already start at the left edge; a fixed label width still needs the call
    // because it can widen the content size.
    if (_labelWidth > 0 || (_lineCount > 1 && _hAlignment != TextHAlignment::LEFT)) alignLines();

    refreshLetterSprites();
    writeLetterQuads();
    // Comes last because it writes the displayed colour into the quads just created.
    updateColor();
}

bool Label::placeLetters() {
    // Runs a pen over the text in pixels, with y growing upwards and lineTop as the upper edge of
    // the current line. Positions and sizes are divided by the content scale when stored.
    _limitShowCount = 0;
    const int length = static_cast<int>(_currentUTF16String.size());
    if (length == 0) return false;
    _lettersInfo.reserve(static_cast<size_t>(length));

    auto totalHeight = static_cast<unsigned int>(_commonLineHeight * static_cast<float>(_lineCount));
    const float scale = contentScale();

    float heightInPixels = 0;
    int lineTop = 0;
    // A fixed height shows whole lines only. With a height of 50 at scale 1 and three lines of 20,
    // the total of 60 is cut to 2 x 20 = 40.
    if (_labelHeight > 0) {
        heightInPixels = static_cast<float>(_labelHeight) * scale;
        if (static_cast<float>(totalHeight) > heightInPixels)
            totalHeight = static_cast<unsigned int>(
                _commonLineHeight * static_cast<float>(static_cast<int>(heightInPixels / _commonLineHeight)));
        // In that example the first line's top is 50 for TOP, (50 + 40) / 2 = 45 for CENTER and 40
        // for BOTTOM.
        switch (_vAlignment) {
        case TextVAlignment::TOP:
            lineTop = static_cast<int>(heightInPixels);
            break;
        case TextVAlignment::CENTER:
            lineTop = static_cast<int>((heightInPixels + static_cast<float>(totalHeight)) / 2);
            break;
        case TextVAlignment::BOTTOM:
            lineTop = static_cast<int>(totalHeight);
            break;
        }
    } else {
        lineTop = static_cast<int>(totalHeight);
    }

    const bool clip = _currentLabelKind == LabelKind::TTF && _clipEnabled;
    int clipTop = 0;
    int clipBottom = 0;
    int lineIndex = 0;
    bool lineStart = true;
    int penX = 0;
    int longestLine = 0;

    LetterDefinition def;
    int offsetX = 0;
    int offsetY = 0;
    int advance = 0;
    for (int i = 0; i < length; ++i) {
        const char16_t c = _currentUTF16String[static_cast<size_t>(i)];
        if (_fontAtlas->getLetterDefinition(c, def)) {
            offsetX = static_cast<int>(def.offsetX);
            offsetY = static_cast<int>(def.offsetY);
            advance = def.xAdvance;
        } else {
            offsetX = offsetY = advance = -1;
            def.valid = false;
        }

        if (c == u'\n') {
            recordPlaceholder(i);
            lineTop = static_cast<int>(static_cast<float>(lineTop) - _commonLineHeight);
            // Stops when less than a full line is left: from a top of 50 with lines of 20, the
            // second line starts at 30, and at 10 the loop ends. The remaining letters get no
            // entry, and _limitShowCount stays below the text length.
            if (static_cast<float>(lineTop) < _commonLineHeight) break;
            penX = 0;
            ++lineIndex;
            lineStart = true;
            continue;
        }

        // Collects the empty margin of the text block: clipTop is the smallest upper offset in the
        // first line. clipBottom starts afresh on each line with glyphs, so the last such line
        // decides it.
        if (clip && def.height > 0) {
            if (lineStart) {
                clipBottom = def.clipBottom;
                if (lineIndex == 0) clipTop = offsetY;
                lineStart = false;
            } else {
                clipBottom = std::min(clipBottom, def.clipBottom);
                if (lineIndex == 0) clipTop = std::min(clipTop, offsetY);
            }
        }

        const int kerning = _horizontalKernings ? _horizontalKernings[i] : 0;
        // This is the glyph's top-left corner. With scale 2, pen 30, x offset 2 and kerning -1, x
        // is 31 / 2 = 15.5; a line top of 40 and y offset of 6 give y = 17.
        const Vec2 position(static_cast<float>(penX + offsetX + kerning) / scale,
                            static_cast<float>(lineTop - offsetY) / scale);
        if (recordLetter(position, def, i)) {
            // The pen moves in whole pixels, so an additional kerning of 1.5 adds 1. The pair
            // kerning counts here as well as in the position, so the following letters move along.
            penX = static_cast<int>(static_cast<float>(penX + advance + kerning) + _additionalKerning);
            longestLine = std::max(longestLine, penX);
        } else {
            log("WARNING: can't find letter definition in font file for letter: %c", static_cast<char>(c));
        }
    }

    const float lastWidth = def.width * scale;
    float width = static_cast<float>(longestLine);
    // A last glyph wider than its advance would stick out of the box: a line of 100 with advance 8
    // and glyph width 10 is made 102 wide.
    if (static_cast<float>(advance) < lastWidth)
        width = static_cast<float>(longestLine - advance) + lastWidth;

    float height = static_cast<float>(totalHeight);
    if (_labelHeight > 0) height = heightInPixels;

    if (clip) {
        // The margin is cut to whole points before it is removed: 4 + 3 pixels at scale 2 are 3.5
        // points, so 3 points or 6 pixels go. The letters then move down by the lower margin to
        // fit the reduced box.
        height -=
            scale * static_cast<float>(static_cast<int>(static_cast<float>(clipTop + clipBottom) / scale));
        for (int i = 0; i < _limitShowCount; ++i)
            _lettersInfo[static_cast<size_t>(i)].position.y -= static_cast<float>(clipBottom) / scale;
    }

    setContentSize(Size(width / scale, height / scale));
    return true;
}

bool Label::wrapLines() {
    // Builds a new text from the recorded letters, using the positions of the first pass. The
    // finished part is in result and the current word in word, so a word that does not fit can
    // still go to the next line.
    const int limit = _limitShowCount;
    std::vector<char16_t> result;
    std::vector<char16_t> word;
    result.reserve(static_cast<size_t>(limit) + 25);
    word.reserve(static_cast<size_t>(limit) + 25);

    // The limit applies to the scaled width: text 60 wide in a label with x scale 2 counts as 120.
    const float scaleX = getScaleX();
    const auto lineWidth = static_cast<float>(_maxLineWidth);
    float startOfWord = -1;
    float startOfLine = -1;
    bool wordStarted = false;
    bool lineStarted = false;
    int lineFirst = -1; // the code unit that started the current line
    // Units without a glyph that were passed so far. j counts the letters handled, and j + skip is
    // the index in the text.
    int skip = 0;

    // Ends the line behind the current word and clears both start positions, so the next letter
    // opens a new word and a new line.
    auto endLineWithWord = [&] {
        StringUtils::trimUTF16Vector(word);
        word.push_back(u'\n');
        appendUnits(result, word);
        word.clear();
        wordStarted = lineStarted = false;
        startOfWord = startOfLine = -1;
    };

    for (int j = 0; j + skip < limit; ++j) {
        int skipped = 0;
        while (j + skip + skipped < limit &&
               !_lettersInfo[static_cast<size_t>(j + skip + skipped)].def.valid) {
            const char16_t skippedUnit = _currentUTF16String[static_cast<size_t>(j + skip + skipped)];
            ++skipped;
            // A line break in the text closes the line. Other units without a glyph are left out
            // of the wrapped text.
            if (skippedUnit == u'\n') endLineWithWord();
        }
        skip += skipped;
        const int t = j + skip;
        if (t >= limit) break;

        const char16_t c = _currentUTF16String[static_cast<size_t>(t)];
        const LetterPlacement& placement = _lettersInfo[static_cast<size_t>(t)];
        if (!wordStarted) {
            startOfWord = placement.position.x * scaleX;
            wordStarted = true;
        }
        if (!lineStarted) {
            // The line begins where its word begins, not at the current letter. If a word starting
            // at 80 was moved down, its next letter with a right edge of 112 measures 112 - 80 =
            // 32 on the new line.
            startOfLine = startOfWord;
            lineStarted = true;
            lineFirst = t;
        }

        // A space completes the word and is not measured, so it cannot itself cause a break.
        if (StringUtils::isUnicodeSpace(c)) {
            word.push_back(c);
            appendUnits(result, word);
            word.clear();
            wordStarted = false;
            startOfWord = -1;
            continue;
        }

        // A change from CJK to other text also ends a word, so a line can break there without a
        // space.
        if (!word.empty() && StringUtils::isCJKUnicode(word.back()) && !StringUtils::isCJKUnicode(c)) {
            appendUnits(result, word);
            word.clear();
            wordStarted = false;
            startOfWord = -1;
            word.push_back(c);
            continue;
        }

        const float right = (placement.position.x + placement.contentSize.width) * scaleX;
        // First-pass positions run on past the limit, so the width is the distance from the start
        // of the line to the letter's right edge.
        if (right - startOfLine > lineWidth) {
            if (!_lineBreakWithoutSpaces && !StringUtils::isCJKUnicode(c)) {
                word.push_back(c);
                const bool hasNonSpace =
                    std::any_of(result.begin(), result.end(), [](char16_t unit) { return unit != u' '; });
                // Breaks before the current word, which stays in word and opens the next line. If
                // only spaces came before it, they are dropped and no empty line is made.
                if (hasNonSpace)
                    StringUtils::trimUTF16Vector(result);
                else
                    result.clear();
                if (!result.empty()) result.push_back(u'\n');
                lineStarted = false;
                startOfLine = -1;
            } else if (t == lineFirst) {
                // A letter wider than the line stays on its own line.
                word.push_back(c);
            } else {
                // Breaks before this letter, and stepping j back makes the loop look at it again
                // as the first of a new line. With a limit of 100, a letter from 92 to 101 ends
                // the line and then measures 9. The check of lineFirst above keeps a letter that
                // is too wide from being retried forever.
                endLineWithWord();
                --j;
            }
        } else {
            word.push_back(c);
        }
    }

    // The last word has no space or break behind it to move it into result.
    appendUnits(result, word);
    _currentUTF16String.assign(result.begin(), result.end());
    // Both values were computed for the text without the new breaks, and placeLetters needs them
    // to match the new one.
    countLines();
    computeKernings();
    return true;
}

bool Label::alignLines() {
    const int limit = _limitShowCount;
    int consumed = 0;
    int lineNumber = 0;
    int lineLength = 0;

    // Lines are aligned within the label width if that is larger than the text; a wider text keeps
    // its own width.
    if (static_cast<float>(_labelWidth) > _contentSize.width)
        setContentSize(Size(static_cast<float>(_labelWidth), _contentSize.height));
    const float contentWidth = _contentSize.width;

    // Runs one step past the last entry, so that the end of the text closes the last line as a
    // line break would.
    for (int ctr = 0; ctr <= limit; ++ctr) {
        const char16_t c = static_cast<size_t>(ctr) < _currentUTF16String.size()
                               ? _currentUTF16String[static_cast<size_t>(ctr)]
                               : char16_t(0);
        if (c != u'\n' && c != 0) {
            ++lineLength;
            continue;
        }
        if (lineLength == 0) {
            // An empty line moves nothing, but its line break takes up an index and must be
            // counted.
            ++lineNumber;
            continue;
        }
        // The index is the number of letters in earlier lines plus one break for each of them. In
        // "ab\ncd" the second line starts at 2 + 1 = 3.
        const int first = consumed + lineNumber;
        const LetterPlacement& last = _lettersInfo[static_cast<size_t>(first + lineLength - 1)];
        float shift = 0;
        if (last.def.valid) {
            const float right = last.position.x + last.contentSize.width;
            // In a width of 200, a line whose right edge is at 120 moves by 100 - 60 = 40 when
            // centred and by 80 when right-aligned.
            if (_hAlignment == TextHAlignment::CENTER)
                shift = contentWidth / 2 - right / 2;
            else if (_hAlignment == TextHAlignment::RIGHT)
                shift = contentWidth - right;
        }
        if (shift != 0)
            for (int k = first; k < first + lineLength; ++k)
                _lettersInfo[static_cast<size_t>(k)].position.x += shift;
        consumed += lineLength;
        ++lineNumber;
        lineLength = 0;
    }
    return true;
}

void Label::refreshLetterSprites() {
    // Sprites handed out by getLetter survive a new text if their index still has a glyph on the
    // same page; they then show the new letter of that index.
    const int length = static_cast<int>(_currentUTF16String.size());
    for (SpriteBatchNode* batchNode : _batchNodes) {
        // Collected first and removed after the loop, because removing a child would change the
        // list being walked.
        std::vector<Node*> stale;
        const auto& children = batchNode->getChildren();
        for (size_t i = 0; i < children.size(); ++i) {
            Node* child = children.at(i);
            const int tag = child->getTag();
            if (tag < 0) continue;
            auto* sprite = dynamic_cast<Sprite*>(child);
            if (!sprite) continue;
            // Letters that are gone, or that moved to another page, leave.
            const bool gone = tag >= length || tag >= _limitShowCount;
            const LetterPlacement* letter = gone ? nullptr : &_lettersInfo[static_cast<size_t>(tag)];
            if (!letter || !letter->def.valid ||
                static_cast<size_t>(letter->def.page) >= _batchNodes.size() ||
                _batchNodes[static_cast<size_t>(letter->def.page)] != batchNode) {
                stale.push_back(child);
                continue;
            }
            sprite->setTexture(_fontAtlas->getTexture(letter->def.page));
            sprite->setTextureRect(Rect(letter->def.U, letter->def.V, letter->def.width, letter->def.height));
            // Converts the stored top-left corner to the sprite's centre, as getLetter does for a
            // new sprite.
            sprite->setPosition(letter->position.x + letter->def.width / 2,
                                letter->position.y - letter->def.height / 2);
        }
        // The quads were emptied above: removing these children frees no quad of the new text.
        for (Node* child : stale) batchNode->removeChild(child, true);
    }
}

void Label::writeLetterQuads() {
    // One sprite serves as the pattern for the letters: it is given a glyph's page, rectangle and
    // position, its quad is copied into the atlas, and it goes on to the next.
    if (!_reusedLetter) return;

    // Room for every quad of a page at once, rather than growing by a third per overflow.
    std::vector<ssize_t> perPage(_batchNodes.size(), 0);
    for (int i = 0; i < _limitShowCount; ++i) {
        const LetterDefinition& def = _lettersInfo[static_cast<size_t>(i)].def;
        if (def.valid && static_cast<size_t>(def.page) < perPage.size())
            ++perPage[static_cast<size_t>(def.page)];
    }
    for (size_t page = 0; page < perPage.size(); ++page) {
        TextureAtlas* atlas = _batchNodes[page]->getTextureAtlas();
        if (atlas && atlas->getCapacity() < perPage[page] + 1) atlas->resizeCapacity(perPage[page] + 1);
    }
    for (int i = 0; i < _limitShowCount; ++i) {
        LetterPlacement& letter = _lettersInfo[static_cast<size_t>(i)];
        if (!letter.def.valid) continue;
        const auto page = static_cast<size_t>(letter.def.page);
        if (page >= _batchNodes.size()) continue;
        SpriteBatchNode* batchNode = _batchNodes[page];
        TextureAtlas* atlas = batchNode->getTextureAtlas();
        if (!atlas) continue;

        _reusedRect = Rect(letter.def.U, letter.def.V, letter.def.width, letter.def.height);
        // Texture coordinates are taken from the batch node's page.
        _reusedLetter->setBatchNode(batchNode);
        _reusedLetter->setTextureRect(_reusedRect, false, _reusedRect.size);
        _reusedLetter->setPosition(letter.position);
        // The quad goes to the end of its page, and the slot is stored in the placement, where
        // getLetter and the loop below look it up.
        const ssize_t index = atlas->getTotalQuads();
        letter.atlasIndex = static_cast<int32_t>(index);
        batchNode->insertQuadFromSprite(_reusedLetter, index);
    }
    // Back on the label, slotless: a page's batch node may be freed (font change, purge) while the
    // letter is kept, and a later colour change must write into no page's atlas.
    _reusedLetter->setBatchNode(this);
    _reusedLetter->setAtlasIndex(Sprite::INDEX_NOT_INITIALIZED);

    // Letter sprites write their quads into their letters' slots.
    for (SpriteBatchNode* batchNode : _batchNodes) {
        const auto& children = batchNode->getChildren();
        for (size_t i = 0; i < children.size(); ++i) {
            auto* sprite = dynamic_cast<Sprite*>(children.at(i));
            if (!sprite || sprite->getTag() < 0 || sprite->getTag() >= _limitShowCount) continue;
            // The slots were assigned anew above, so the sprite's old index may point to another
            // letter's quad. Marking it dirty makes the updateTransform in drawLetters write the
            // sprite's state into the new slot.
            sprite->setAtlasIndex(_lettersInfo[static_cast<size_t>(sprite->getTag())].atlasIndex);
            sprite->setDirty(true);
        }
    }
}

} // namespace kite
