/*
 * Works out sizes and positions along one axis at a time, without touching scene objects.
 * GroupSize adds up what a group needs; ComputeAxis uses it on the stacked axis, compares the
 * totals with the space inside the padding and gives each item a slot. Flex, Min and Pref settle
 * whether an item's own wishes or its current size count, depending on whether the group controls
 * sizes.
 */
#include "platform/engine/ui/LayoutMath.h"

#include <algorithm>

namespace kolvar::engine {
namespace {

// Without size control only force-expand spreads the children; their flexible sizes count only
// when the group sets sizes.
float Flex(const AxisItem& it, const AxisParams& p) {
    if (!p.controlSize) return p.forceExpand ? 1.0f : 0.0f;
    return p.forceExpand ? std::max(it.flexible, 1.0f) : it.flexible;
}
float Min(const AxisItem& it, const AxisParams& p) {
    return p.controlSize ? it.min : it.current;
}
// The result is never below Min, so a preferred total cannot fall below the min total, which the
// blend in ComputeAxis relies on.
float Pref(const AxisItem& it, const AxisParams& p) {
    return p.controlSize ? std::max(it.min, it.preferred) : it.current;
}

}  // namespace

AxisItem GroupSize(const std::vector<AxisItem>& items, const AxisParams& p) {
    AxisItem g;
    const float pad = p.paddingStart + p.paddingEnd;
    // Stacked items of 50 and 30 with spacing 10 and padding 5 + 5 need 100. Across the stack only
    // the largest counts, so the same items need 50 + 10 = 60.
    if (p.stacked) {
        for (const AxisItem& it : items) {
            g.min += Min(it, p);
            g.preferred += Pref(it, p);
            g.flexible += Flex(it, p);
        }
        float gaps = items.empty() ? 0 : p.spacing * float(items.size() - 1);
        g.min += gaps + pad;
        g.preferred += gaps + pad;
    } else {
        for (const AxisItem& it : items) {
            g.min = std::max(g.min, Min(it, p));
            g.preferred = std::max(g.preferred, Pref(it, p));
            g.flexible = std::max(g.flexible, Flex(it, p));
        }
        g.min += pad;
        g.preferred += pad;
    }
    g.current = g.preferred;
    return g;
}

std::vector<AxisSlot> ComputeAxis(const std::vector<AxisItem>& items, const AxisParams& p) {
    std::vector<AxisSlot> out;
    ComputeAxis(items, p, out);
    return out;
}

void ComputeAxis(const std::vector<AxisItem>& items, const AxisParams& p,
                 std::vector<AxisSlot>& out) {
    out.assign(items.size(), AxisSlot{});
    const float inner = p.available - p.paddingStart - p.paddingEnd;
    if (!p.stacked) {
        for (size_t i = 0; i < items.size(); ++i) {
            const AxisItem& it = items[i];
            float size;
            if (p.controlSize) {
                // The upper bound is never below min, as std::clamp requires. Inner 80, min 20 and
                // preferred 50 give 50, or 80 when the item is flexible.
                float upper =
                    Flex(it, p) > 0 ? std::max(inner, it.min) : std::max(it.min, it.preferred);
                size = std::clamp(inner, it.min, upper);
            } else {
                size = it.current;
            }
            out[i] = {p.paddingStart + (inner - size) * p.alignment, size};
        }
        return;
    }
    AxisItem g = GroupSize(items, p);
    const float minTotal = g.min - p.paddingStart - p.paddingEnd;
    const float prefTotal = g.preferred - p.paddingStart - p.paddingEnd;
    // Below the preferred total, sizes move from min to preferred; above it, the flexible
    // children share the rest.
    float t = 1;
    // With totals of 60 and 100 and 80 available, t is 0.5, so an item of min 20 and preferred 40
    // gets 30. Equal totals would divide by zero and take 0 instead.
    if (inner < prefTotal)
        t = prefTotal > minTotal
                ? std::clamp((inner - minTotal) / (prefTotal - minTotal), 0.0f, 1.0f)
                : 0.0f;
    float extra = std::max(0.0f, inner - prefTotal);
    float start = p.paddingStart;
    // Flexible items use up the extra space, so there is something left to align only without
    // them.
    if (g.flexible <= 0) start += extra * p.alignment;
    // Two items of 40 in 100 leave 20, which is 10 each; at alignment 0.5 they land at 5 and 55.
    float spacingExtra = 0;
    // Without size control, force-expand spreads the free space between the children instead.
    if (!p.controlSize && g.flexible > 0 && !items.empty())
        spacingExtra = extra / float(items.size());
    float pos = start;
    for (size_t i = 0; i < items.size(); ++i) {
        const AxisItem& it = items[i];
        float size;
        if (p.controlSize) {
            size = Min(it, p) + (Pref(it, p) - Min(it, p)) * t;
            // An extra of 20 over flexible sizes 1 and 3 adds 5 and 15.
            if (g.flexible > 0) size += extra * Flex(it, p) / g.flexible;
        } else {
            size = it.current;
        }
        // Without size control each child sits in its widened share by the alignment.
        out[i] = {pos + spacingExtra * p.alignment, size};
        pos += size + p.spacing + spacingExtra;
    }
}

}  // namespace kolvar::engine
