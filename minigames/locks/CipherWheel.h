// What the cipher wheels share (the stepping slide field, the rotate field
// and the inertial slide field): the looping symbol index, wrapped both ways,
// and the shorter way round to a target; the announcement of a wheel that
// came to rest solved ("OnCorrectSymbolSet" and the trigger "OnSolved", in
// the order the wheel uses); the direction and hover cursors on cursor
// layer 8; the test for a hierarchy open in the editor; the symbol count
// kept within the wheel's texture slots; and the symbol cells, drawables
// made, re-textured or removed as their symbol's texture says.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CHierarchyObject;
class CHierarchyObject2D;
class IGfxObject2D;

namespace CipherWheel {

// The cursor layer the wheels set their cursors on.
inline constexpr int32_t kCursorLayer = 8;
inline constexpr const char* kOnSolved = "OnSolved";
inline constexpr const char* kOnCorrect = "OnCorrectSymbolSet";
inline constexpr const char* kOnWrong = "OnWrongSymbolSet";

// The index brought into 0 … count − 1 by whole loops, from either side;
// 0 when count is not positive.
int32_t Wrap(int64_t index, int32_t count);

// The signed steps from one symbol to another, the shorter way round the
// loop: the plain difference, or the other way round when that is more than
// half the loop (count / 2, whole-number division).
int32_t ShorterWay(int32_t from, int32_t to, int32_t count);

// The count kept within 1 … max; a count outside it is logged with the
// wheel's name and field, and the kept value returned.
int32_t KeepCount(int32_t count, int32_t max, const CHierarchyObject& wheel, const char* field);

// The order of a solved wheel's announcement.
enum class Announce { ListThenTrigger, TriggerThenList, TriggerOnly };
// Runs "OnCorrectSymbolSet" and fires "OnSolved" in that order.
void AnnounceSolved(CHierarchyObject& wheel, Announce order);

// The named cursor on layer 8; an empty name removes the wheel's cursor.
void SetCursor(const std::string& name);
// The cursor of the type (an index into the cursor-type names); 0 leaves
// the cursor alone (false).
bool SetCursorOfType(int32_t type);

// Whether the object's hierarchy is open in the editor.
bool IsInEditor(const CHierarchyObject& wheel);

// A wheel's symbol indices as it loads: a fresh wheel stands on its initial
// position, a saved one keeps its symbols, brought back into the loop when
// they lie beyond it. Outside the editor the wheel then counts as loaded
// from a save, so that a later load keeps what the player turned.
void LoadIndices(CHierarchyObject& wheel, int32_t initial, int32_t count, int32_t& current, int32_t& target,
                 bool& loadedFromSave);

// How a symbol cell looks when it is made.
struct SCellLook {
    int32_t blendMode = 1;
    color tint{1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t drawOrder = 0;
    bool visible = true;
    vec2 size;
    vec2 at;
};
// The cell shows the texture: an empty name removes the cell's drawable
// from the owner (the slot empties); an existing drawable only takes the
// texture; otherwise a new image is made among the owner's drawables with
// the look.
void ShowInCell(CHierarchyObject2D& owner, std::shared_ptr<IGfxObject2D>& cell, const std::string& texture,
                const SCellLook& look);
// Removes the cell's drawable from the owner; the slot empties.
void RemoveCell(CHierarchyObject2D& owner, std::shared_ptr<IGfxObject2D>& cell);
// The cell's size (an image's) and its place relative to the owner; an
// empty cell is skipped.
void SizeCell(const std::shared_ptr<IGfxObject2D>& cell, const vec2& size);
void PlaceCell(const std::shared_ptr<IGfxObject2D>& cell, const vec2& at);
// The texture name a cell shows; empty for none.
std::string CellTexture(const std::shared_ptr<IGfxObject2D>& cell);

} // namespace CipherWheel
} // namespace Orvex
