#pragma once
// PoolObject: the base of every object a PoolManager hands out. The pool
// clones a template whose root carries a PoolObject and tells the clone when
// it was made (OnCreated, once, right after it joined its pool) and each time
// it is handed out (OnSpawn). OnDeactivate is the clone's own way back to
// idle: the pool never calls it, so whoever took the object calls it when done.

#include "platform/scene/Component.h"

class PoolObject : public Platform::Component {
public:
    virtual void OnDeactivate() = 0;
    virtual void OnSpawn() = 0;
    virtual void OnCreated() = 0;

protected:
    PoolObject() = default;
};
