#include "platform/scene/Callback.h"

#include <algorithm>

namespace Platform {

std::uint64_t Callback::NextLambdaId() {
    static std::uint64_t next = 0;
    return ++next;
}

void CallbackList::Add(const Callback& c) {
    auto next = entries_ ? std::make_shared<std::vector<Callback>>(*entries_)
                         : std::make_shared<std::vector<Callback>>();
    next->push_back(c);
    entries_ = std::move(next);
}

void CallbackList::Remove(const Callback& c) {
    if (!entries_)
        return;
    const auto last = std::find(entries_->rbegin(), entries_->rend(), c);
    if (last == entries_->rend())
        return;
    auto next = std::make_shared<std::vector<Callback>>(*entries_);
    next->erase(next->begin() + (std::distance(last, entries_->rend()) - 1));
    if (next->empty()) {
        entries_.reset();
    } else {
        entries_ = std::move(next);
    }
}

void CallbackList::Assign(const Callback& c) {
    if (c.IsEmpty()) {
        entries_.reset();
    } else {
        entries_ = std::make_shared<const std::vector<Callback>>(1, c);
    }
}

void CallbackList::Invoke() const {
    const auto snapshot = entries_;
    if (!snapshot)
        return;
    for (const Callback& c : *snapshot)
        c();
}

const Callback& CallbackList::Nothing() {
    static const Callback nothing = Callback::Function([] {});
    return nothing;
}

}  // namespace Platform
