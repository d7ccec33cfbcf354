/*
 * Shared base for toolkit tests, with builders for tagged colliders, a counter over the logged
 * warnings and a point-by-point path comparison. The process is reset both before and after a
 * test, so state does not leak either way. A derived fixture that overrides SetUp has to call this
 * one before it creates objects.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/reset/ProcessReset.h"
#include "platform/scene3d/BoxCollider.h"
#include "platform/scene3d/Physics.h"
#include "platform/trace/Trace.h"

// A fresh process (engine, singletons, random source, diagnostics) and a fake
// clock per test, and helpers for small physics worlds of tagged boxes and balls.
class ToolkitFixture : public ::testing::Test {
protected:
    void SetUp() override {
        drift::ProcessReset::Run();
        drift::Trace::SetEcho(false);
    }
    void TearDown() override { drift::ProcessReset::Run(); }
    // Warnings written so far that contain `line`.
    static int LoggedCount(const std::string& line) {
        int n = 0;
        // Adds one per matching warning, even if the text occurs in it twice.
        for (auto& l : drift::Trace::Warnings()) n += l.find(line) != std::string::npos;
        return n;
    }
    static drift::GameObject* Box(const std::string& tag, drift::Vector3 centre, drift::Vector3 size) {
        drift::GameObject* g = drift::GameObject::Create(tag);
        g->SetTag(tag);
        g->transform().SetPosition(centre);
        g->AddComponent<drift::BoxCollider>()->size = size;
        return g;
    }
    static drift::GameObject* Ball(const std::string& tag, drift::Vector3 centre, float radius) {
        drift::GameObject* g = drift::GameObject::Create(tag);
        g->SetTag(tag);
        g->transform().SetPosition(centre);
        g->AddComponent<drift::SphereCollider>()->radius = radius;
        return g;
    }
    drift::FakeClock clock;
};

inline void ExpectPath(const std::vector<drift::Vector3>& got, const std::vector<drift::Vector3>& want) {
    // Stops the loop from indexing past the shorter path. It returns from this function only, so
    // the calling test is marked failed but runs on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-4f) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-4f) << "point " << i;
        EXPECT_NEAR(got[i].z, want[i].z, 1e-4f) << "point " << i;
    }
}
