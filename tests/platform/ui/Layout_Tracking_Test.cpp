// A layout pass that skips unchanged nodes ends bit for bit where laying out every node from scratch
// ends, through moves, resizes, new anchors, screen changes and reparenting.

#include "Ui_Fixture.h"

#include <cmath>
#include <random>
#include <vector>

using engine::Vec2;

namespace {

/// One node as a full pass sees it: what it last wrote and where its object and anchored position are.
struct Model_Node {
    engine::Object* node;
    // The model's own copy of the anchored position. It is advanced by the same rule the component
    // should follow, so the two can be compared.
    Vec2 anchored;
    Vec2 local;
    // What the last full pass put into local. A later difference between the two means the object
    // was moved from outside.
    Vec2 written;
    // False until the first full pass: before it, written holds no layout result, so a difference
    // from local must not count as a move.
    bool laid_out = false;
};

class LayoutTracking : public UiFixture {
  protected:
    std::vector<Model_Node> model;

    Model_Node& model_of(const engine::Object& node) {
        // A node created under the canvas without an entry in model ends in the throw below, so
        // every new node has to be pushed there too.
        for (Model_Node& entry : model) {
            if (entry.node == &node) {
                return entry;
            }
        }
        throw std::logic_error("no such node");
    }
    // The canvas's size as its header defines it, worked out afresh.
    [[nodiscard]] Vec2 canvas_size() const {
        const engine::Rect safe = canvas.safe_rect();
        // The two scales are blended as logarithms. With a width twice the reference, an equal
        // height and a match of 0.5, the logs 1 and 0 blend to 0.5, so the factor is about 1.41
        // rather than 1.5.
        const float log_width = std::log2(safe.width() / canvas.reference_size.x);
        const float log_height = std::log2(safe.height() / canvas.reference_size.y);
        const float factor = std::exp2(engine::lerp(log_width, log_height, canvas.match_width_or_height));
        return safe.size() * (1.0f / factor);
    }
    // The reference: every node laid out from scratch, each parent's space worked out from the canvas down.
    void full_pass(const engine::Object& parent, Vec2 size, Vec2 pivot) {
        // Parents come before children, because a child's place depends on the size and pivot its
        // parent has in this same pass. SIZE and PIVOT are the parent's.
        for (engine::Object* child : parent.children()) {
            const engine::RectTransform& rect = rect_of(*child);
            Model_Node& entry = model_of(*child);
            // The point between the anchors that the node's pivot lines up with, as a share of the
            // parent: anchors 0 and 1 with a pivot of 0.25 give 0.25, while equal anchors give the
            // anchor itself.
            const Vec2 blend{rect.anchor_min.x + (rect.anchor_max.x - rect.anchor_min.x) * rect.pivot.x,
                             rect.anchor_min.y + (rect.anchor_max.y - rect.anchor_min.y) * rect.pivot.y};
            // Measured from the parent's pivot: a parent 200 wide with pivot 0.25 and a blend of
            // 0.5 gives 50.
            const Vec2 reference = engine::scale(size, blend - pivot);
            // An outside move is folded into the anchored position before the new place is worked
            // out, or the next line would undo it. If 30 was written and the object now stands at
            // 45, an anchored 10 becomes 25.
            if (entry.laid_out && !(entry.local == entry.written)) {
                entry.anchored = entry.anchored + (entry.local - entry.written);
            }
            entry.written = reference + entry.anchored;
            entry.local = entry.written;
            entry.laid_out = true;
            // Anchors that lie apart make the size follow the parent: 400 wide with anchors 0.1
            // and 0.9 and a delta of -40 gives 280. With equal anchors the size is the delta
            // alone.
            full_pass(*child, engine::scale(size, rect.anchor_max - rect.anchor_min) + rect.size_delta, rect.pivot);
        }
    }
    void expect_as_full_pass(const std::string& when) {
        full_pass(canvas_object, canvas_size(), {0.5f, 0.5f});
        for (const Model_Node& entry : model) {
            const engine::Vec3 local = entry.node->local_position();
            // Compared without a tolerance, since skipping nodes must not change even the
            // rounding.
            ASSERT_TRUE(local.x == entry.local.x && local.y == entry.local.y)
                << when << ": " << entry.node->name << " at " << local.x << "," << local.y << ", expected "
                << entry.local.x << "," << entry.local.y;
            // The local position alone could agree while an outside move had not reached the
            // component's anchored position.
            const Vec2 anchored = rect_of(*entry.node).anchored_position;
            ASSERT_TRUE(anchored == entry.anchored) << when << ": " << entry.node->name;
        }
    }
};

TEST_F(LayoutTracking, SkippingUnchangedNodesEndsWhereAFullPassEnds) {
    // A tree four deep: panels stretched with margins, corners pinned, and points inside points.
    std::vector<engine::Object*> nodes;
    // A fixed seed repeats the same sequence of numbers, so the round named in a failure can be
    // run again.
    std::minstd_rand random(7);
    // COUNT must not be zero, as it divides.
    const auto pick = [&](size_t count) { return static_cast<size_t>(random() % count); };
    const auto any_float = [&](float low, float high) {
        return low + (high - low) * static_cast<float>(random() % 1000) / 1000.0f;
    };
    for (int i = 0; i < 40; ++i) {
        // Every fifth node hangs from the canvas, the rest from a node made earlier, so the tree
        // cannot contain a loop.
        engine::Object& parent = nodes.empty() || i % 5 == 0 ? canvas_object : *nodes[pick(nodes.size())];
        const RectDesc desc{.position = {any_float(-50, 50), any_float(-50, 50)},
                            .size = {any_float(-40, 200), any_float(-40, 200)},
                            .anchor_min = {i % 3 == 0 ? 0.0f : 0.5f, i % 4 == 0 ? 0.1f : 0.5f},
                            .anchor_max = {i % 3 == 0 ? 1.0f : 0.5f, i % 4 == 0 ? 0.9f : 0.5f},
                            .pivot = {any_float(0, 1), any_float(0, 1)}};
        engine::Object& node = element("N" + std::to_string(i), parent, desc);
        nodes.push_back(&node);
        model.push_back({&node, desc.position, {}, {}, false});
    }
    canvas.screen_size = {540, 960};
    canvas.update_layout();
    expect_as_full_pass("first pass");

    for (int round = 0; round < 300; ++round) {
        engine::Object& node = *nodes[pick(nodes.size())];
        engine::RectTransform& rect = rect_of(node);
        Model_Node& entry = model_of(node);
        const char* what = "";
        // Seven kinds of change; the eighth value changes nothing, and the pass must then leave
        // everything in place.
        switch (pick(8)) {
        case 0: { // moved from outside, as a tween moves it
            const engine::Vec3 at{any_float(-300, 300), any_float(-300, 300), node.local_position().z};
            node.set_local_position(at);
            // Only local is updated. Its difference from written is what tells the full pass about
            // the move.
            entry.local = {at.x, at.y};
            what = "a move";
            break;
        }
        case 1:
            rect.size_delta = {any_float(-40, 300), any_float(-40, 300)};
            what = "a resize";
            break;
        case 2:
            rect.anchor_min.x = any_float(0, 0.5f);
            // The maximum is built on the minimum, so it is never the smaller of the two and stays
            // below 1.
            rect.anchor_max.x = rect.anchor_min.x + any_float(0, 0.5f);
            what = "new anchors";
            break;
        case 3:
            rect.anchored_position = {any_float(-80, 80), any_float(-80, 80)};
            // The full pass reads the other rect fields from the component but keeps its own
            // anchored position, so this change has to be copied over.
            entry.anchored = rect.anchored_position;
            what = "a new anchored position";
            break;
        case 4:
            rect.pivot = {any_float(0, 1), any_float(0, 1)};
            what = "a new pivot";
            break;
        case 5:
            canvas.screen_size = {any_float(300, 1500), any_float(500, 2500)};
            canvas.safe_insets = {.left = 0, .top = any_float(0, 120), .right = 0, .bottom = any_float(0, 60)};
            canvas.match_width_or_height = any_float(0, 1);
            what = "a screen change";
            break;
        case 6: { // a new parent that is not below it
            engine::Object* parent = &canvas_object;
            const engine::Object& candidate = *nodes[pick(nodes.size())];
            bool below = false;
            // The walk starts at the candidate itself, so picking the node as its own parent
            // counts as below it and falls back to the canvas.
            for (const engine::Object* up = &candidate; up != nullptr; up = up->parent()) {
                below = below || up == &node;
            }
            if (!below) {
                parent = const_cast<engine::Object*>(&candidate);
            }
            node.set_parent(parent, pick(2) == 0);
            // Read back after the reparenting, so the model is right for either value of the flag.
            entry.local = {node.local_position().x, node.local_position().y};
            what = "a new parent";
            break;
        }
        default:
            what = "nothing";
            break;
        }
        // The passes the game runs: the frame's, a rect asked for, several rects at once.
        switch (pick(3)) {
        case 0:
            step();
            break;
        case 1:
            (void)rect_of(*nodes[pick(nodes.size())]).screen_rect();
            break;
        default: {
            // The changed rect goes second, so rects[1] is its answer. Both entries may be the
            // same rect.
            std::vector<engine::RectTransform*> asked{&rect_of(*nodes[pick(nodes.size())]), &rect};
            std::vector<engine::Rect> rects;
            engine::screen_rects(asked, rects);
            ASSERT_EQ(rects.size(), 2u);
            const engine::Rect alone = rect.screen_rect();
            EXPECT_TRUE(rects[1].min == alone.min && rects[1].max == alone.max) << "several rects as one by one";
            break;
        }
        }
        // All nodes are compared, even when the pass was started by asking for a single rect.
        expect_as_full_pass(std::string(what) + " in round " + std::to_string(round));
    }
}

} // namespace
