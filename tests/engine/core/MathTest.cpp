/*
 * Checks edge cases of the geometry and colour types: inclusive rectangle edges, a transform
 * undone by its inverse, and float colours turned into bytes.
 */
#include "engine/core/Math.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Rect, ContainmentAndIntersectionIncludeEdges) {
    // The last two numbers are width and height, so the far corner is (40, 60) and still counts as
    // inside.
    const Rect r(10, 20, 30, 40);
    struct Case {
        Vec2 p;
        bool inside;
    };
    const Case cases[] = {{{10, 20}, true},     {{40, 60}, true},      {{25, 40}, true},
                          {{9.99f, 30}, false}, {{40.01f, 30}, false}, {{20, 60.01f}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_TRUE(r.intersectsRect(Rect(40, 60, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(Rect(40.5f, 60, 5, 5)));
}

TEST(AffineTransform, InverseUndoesTransform) {
    AffineTransform t{0.5f, -0.8f, 0.8f, 0.5f, 10, -4};
    const Vec2 p(3, 7);
    const Vec2 back = t.inverse().apply(t.apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
}

TEST(Color4F, ToBytesClampsAndTakesNaNAsZero) {
    const Color4B c = Color4F(NAN, 2.0f, -1.0f, 0.5f).toColor4B();
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.g, 255);
    EXPECT_EQ(c.b, 0);
    // 0.5 * 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(c.a, 128);
}
