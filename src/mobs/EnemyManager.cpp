/*
 * Passes a level's outcome on: each operation runs its own subscriber list and does nothing while
 * that list is empty.
 */
#include "mobs/EnemyManager.h"

#include "platform/data/Reflect.h"

void EnemyManager::Reflect(Platform::TypeBuilder<EnemyManager>& t) {
    t.Operation("MobWon", &EnemyManager::MobWon).Operation("MobLose", &EnemyManager::MobLose);
}

void EnemyManager::MobWon() {
    if (!OnWonMethod.IsEmpty())
        OnWonMethod.Invoke();
}

void EnemyManager::MobLose() {
    if (!OnLoseMethod.IsEmpty())
        OnLoseMethod.Invoke();
}
