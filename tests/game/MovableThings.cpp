/*
 * Lists the things a finger can carry on a given screen and judges whether such a thing is still
 * in play and within reach. movableThings finds out which screen the layer is by casting, then
 * collects that screen's nodes under readable names. The other two functions take one such node:
 * restsOutsideTheWindow first asks inGame, so a thing that was hidden or put away is not reported
 * as out of reach.
 */
#include "MovableThings.h"

#include "Bath_View.h"
#include "ClothDryingView.h"
#include "GameTestSupport.h"
#include "IroningView.h"
#include "KitchenCleanUp.h"
#include "LaundryCleanUp.h"
#include "RoomCleanUp.h"
#include "ScreenMechanics.h"

#include "engine/scene/Sprite.h"

namespace gametest {

namespace {

// Skips null nodes, so callers can use the node of every listed entry without checking it.
void add(std::vector<MovableThing>& out, const std::string& name, engine::Node* node) {
    if (node) out.push_back({name, node});
}

} // namespace

// The casts are tried in turn and the first match wins. A null layer or an unlisted screen fails
// them all and gives an empty list. The nodes are plain pointers into the layer and are not kept
// alive by the list.
std::vector<MovableThing> movableThings(engine::Layer* layer) {
    std::vector<MovableThing> out;
    if (auto* bath = dynamic_cast<Bath_View*>(layer)) {
        add(out, "broom", bath->getBroom());
        add(out, "sweeper", bath->getSweeper());
        add(out, "dust pan", bath->getDustPan());
        add(out, "towel", bath->getTowel());
        // Red items count from 1 up to and including kRedItems, unlike the loops below, which
        // start at 0.
        for (int i = 1; i <= Bath_View::kRedItems; ++i)
            add(out, "red item " + std::to_string(i), bath->getRedItem(i));
    } else if (auto* room = dynamic_cast<RoomCleanUp*>(layer)) {
        add(out, "broom", room->getBroom());
        add(out, "sweeper", room->getSweeper());
        add(out, "dust pan", room->getDustPan());
        add(out, "towel", room->getTowel());
        for (int i = 0; i < RoomCleanUp::kMakeups; ++i)
            add(out, "makeup " + std::to_string(i), room->getMakeup(i));
    } else if (auto* kitchen = dynamic_cast<KitchenCleanUp*>(layer)) {
        add(out, "towel", kitchen->getTowel());
        add(out, "sink plate", kitchen->getSinkPlate());
        add(out, "floor plate", kitchen->getFloorPlate());
        // Here the name is one ahead of the index: getItem(0) is listed as "item 1".
        for (int i = 0; i < KitchenCleanUp::kItems; ++i)
            add(out, "item " + std::to_string(i + 1), kitchen->getItem(i));
    } else if (auto* laundry = dynamic_cast<LaundryCleanUp*>(layer)) {
        for (int i = 0; i < LaundryCleanUp::kClothes; ++i) {
            const std::string n = " " + std::to_string(i);
            add(out, "white dirty cloth" + n, laundry->getWhiteDirtyCloth(i));
            add(out, "coloured dirty cloth" + n, laundry->getColourDirtyCloth(i));
            add(out, "white basket cloth" + n, laundry->getWhiteBasketCloth(i));
            add(out, "coloured basket cloth" + n, laundry->getColourBasketCloth(i));
            add(out, "white drum cloth" + n, laundry->getWhiteDrumCloth(i));
            add(out, "coloured drum cloth" + n, laundry->getColourDrumCloth(i));
        }
    } else if (auto* drying = dynamic_cast<ClothDryingView*>(layer)) {
        for (int i = 0; i < ClothDryingView::kClothes; ++i)
            add(out, "basket cloth " + std::to_string(i), drying->getBasketCloth(i));
    } else if (auto* ironing = dynamic_cast<IroningView*>(layer)) {
        add(out, "iron", ironing->getIronTool());
        for (int i = 0; i < IroningView::kClothes; ++i)
            add(out, "cupboard cloth " + std::to_string(i), ironing->getCupboardCloth(i));
    }
    return out;
}

// The walk starts at the node itself and goes up to the root, so one hidden ancestor is enough to
// rule it out. The node must not be null, because its scale is read without a check.
bool inGame(const engine::Node* node) {
    for (const engine::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    if (isParked(node) || node->getScaleX() == 0 || node->getScaleY() == 0) return false;
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(node); sprite && sprite->getOpacity() == 0)
        return false;
    // Parked far away counts as gone, whatever the parent.
    const engine::Rect box = GameTest::windowBoxOf(node);
    // Only the left and bottom edges count, and only towards large values: a box starting at x =
    // 10000 is gone, one at 9999 is not.
    return box.getMinX() < 10000 && box.getMinY() < 10000;
}

bool restsOutsideTheWindow(const engine::Node* node) {
    return inGame(node) && !GameTest::wholeInWindow(node);
}

} // namespace gametest
