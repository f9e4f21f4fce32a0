#pragma once
// EnemyManager: the hub through which the end of a level reaches every mob.
// Each mob adds its OnFinish to OnWonMethod and its OnLose to OnLoseMethod in
// its start hook, and takes both out when it loses the ground. MobWon (the
// girl was caught, or the boy fell) and MobLose (the girl reached her end
// point) run the lists, in the order in which the mobs started. The lists are
// rebuilt empty with every scene load and nothing clears them.

#include "core/Singleton.h"
#include "platform/scene/Callback.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

class EnemyManager : public Singleton<EnemyManager> {
public:
    static void Reflect(Platform::TypeBuilder<EnemyManager>& t);

    // The mobs have won: every subscribed mob runs off to the escape point.
    void MobWon();
    // The mobs have lost: every subscribed mob stops and plays its lose animation.
    void MobLose();

    Platform::CallbackList OnWonMethod;
    Platform::CallbackList OnLoseMethod;
};
