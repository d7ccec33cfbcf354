#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/SingletonSlots.h"
#include "platform/core/Core.h"
#include "platform/random/Random.h"
#include "platform/scene3d/BoxCollider.h"
#include "platform/scene3d/Physics.h"

// A fresh engine, fake clock and captured engine log per test, and helpers for
// small physics worlds of tagged boxes and balls.
class ToolkitFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        logged().clear();
        drift::Log::SetSink([](const std::string& s) { logged().push_back(s); });
    }
    void TearDown() override {
        Reset();
        drift::Log::SetSink(nullptr);
    }
    static void Reset() {
        drift::Engine::Reset();
        SingletonSlots::ResetAll();
        drift::Random::Reset();
    }
    static std::vector<std::string>& logged() {
        static std::vector<std::string> lines;
        return lines;
    }
    static int LoggedCount(const std::string& line) {
        int n = 0;
        for (auto& l : logged()) n += l.find(line) != std::string::npos;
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
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-4f) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-4f) << "point " << i;
        EXPECT_NEAR(got[i].z, want[i].z, 1e-4f) << "point " << i;
    }
}
