#include "platform/scene/Object.h"

#include <vector>

namespace Platform {

// Slot 0 is never handed out, so a default ObjectId is always null.
struct ObjectTable {
    std::vector<Object::Slot> slots{Object::Slot{}};
    std::vector<std::uint32_t> freeSlots;

    void Publish() const {
        Object::slots_ = slots.data();
        Object::slotCount_ = static_cast<std::uint32_t>(slots.size());
    }
};

namespace {

// Never destroyed: objects held by other statics (type prototypes) release
// their slots during static destruction, in no set order.
ObjectTable& GetTable() {
    static ObjectTable* table = [] {
        auto* t = new ObjectTable;
        t->Publish();
        return t;
    }();
    return *table;
}

}  // namespace

Object::Object() {
    ObjectTable& t = GetTable();
    std::uint32_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
        t.Publish();
    }
    t.slots[index].object = this;
    id_ = {index, t.slots[index].generation};
}

Object::~Object() {
    ObjectTable& t = GetTable();
    Slot& s = t.slots[id_.index];
    s.object = nullptr;
    if (++s.generation == 0)
        s.generation = 1;
    t.freeSlots.push_back(id_.index);
    ++freeCount_;
}

}  // namespace Platform
