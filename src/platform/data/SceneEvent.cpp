/*
 * Runs scene events and converts them to and from JSON. Reading takes each call through its shape,
 * operation, arguments and target in turn; a call that fails one of these is reported and left
 * out, while the rest are still read. An accepted call keeps a pointer to its registered
 * operation, and a non-static one gets its target later, when the file's references are resolved.
 * Writing rebuilds the same three keys from the stored calls.
 */
#include "platform/data/SceneEvent.h"

#include "platform/data/NearestName.h"
#include "platform/data/Reflect.h"
#include "platform/log/Log.h"

namespace Platform {

void SceneEvent::Invoke() const {
    // Copy: a call may rewire this event (or destroy its owner).
    const std::vector<Call> calls = calls_;
    for (const Call& c : calls) {
        if (!c.operation)
            continue;
        // A static operation takes no object, so it gets null. Otherwise the target is looked up
        // just before its call, so one destroyed by an earlier call in this run is skipped.
        if (c.operation->isStatic) {
            c.operation->invoke(nullptr, c.args);
        } else if (Component* target = c.target.Get()) {
            c.operation->invoke(target, c.args);
        }
    }
    listeners_.Invoke();
}

namespace {

const char* KindName(ArgKind k) {
    switch (k) {
        case ArgKind::Bool:
            return "true or false";
        case ArgKind::Int:
            return "an integer";
        case ArgKind::Float:
            return "a number";
        case ArgKind::String:
            return "a text";
    }
    return "";
}

// Stores the alternative that matches `kind`, because the operation later takes it out with
// std::get for exactly that type. On a mismatch it returns false and leaves `out` alone.
bool ReadArg(const Json& v, ArgKind kind, ArgValue& out) {
    switch (kind) {
        case ArgKind::Bool:
            if (!v.is_boolean())
                return false;
            out = v.get<bool>();
            return true;
        case ArgKind::Int:
            // Strict about how the number is written: 2 passes, 2.0 does not.
            if (!v.is_number_integer())
                return false;
            out = v.get<int>();
            return true;
        case ArgKind::Float:
            // Whole numbers pass too: 3 is stored as the float 3.0.
            if (!v.is_number())
                return false;
            out = v.get<float>();
            return true;
        case ArgKind::String:
            if (!v.is_string())
                return false;
            out = v.get<std::string>();
            return true;
    }
    return false;
}

Json WriteArg(const ArgValue& a) {
    return std::visit([](const auto& v) { return Json(v); }, a);
}

// "Type.Operation" for every operation of every type, for the hint at an unknown one.
std::vector<std::string> OperationNames() {
    std::vector<std::string> names;
    for (const auto& type : TypeRegistry::Instance().GetTypes()) {
        for (const OperationInfo& op : type->operations)
            names.push_back(type->name + "." + op.name);
    }
    return names;
}

}  // namespace

void FieldCodec<SceneEvent>::Read(SceneEvent& out, const Json& v, ReadContext& ctx) {
    // Starting empty drops calls from an earlier read and lets the indexes taken below count from
    // 0.
    out = SceneEvent{};
    if (!v.is_array())
        return ctx.Error("expected an array of calls, found " + detail::DescribeJson(v));
    for (std::size_t i = 0; i < v.size(); ++i) {
        ReadContext::PathScope item(ctx, i);
        const Json& call = v[i];
        if (!call.is_object()) {
            ctx.Error("expected a call {\"target\", \"method\", \"args\"}");
            continue;
        }
        for (const auto& [key, value] : call.items()) {
            // An unknown key is reported but does not drop the call.
            if (key != "target" && key != "method" && key != "args") {
                ReadContext::PathScope k(ctx, key);
                ctx.Error("unknown key '" + key + "'");
            }
        }
        const auto method = call.find("method");
        if (method == call.end() || !method->is_string()) {
            ReadContext::PathScope k(ctx, "method");
            ctx.Error("expected \"Component.Operation\"");
            continue;
        }
        const std::string m = method->get<std::string>();
        // Splits at the last dot, so "A.B.Run" means operation "Run" of type "A.B". Without a dot
        // the type stays null and the text is reported as an unknown operation.
        const std::size_t dot = m.rfind('.');
        const TypeInfo* type =
            dot == std::string::npos ? nullptr : TypeRegistry::Instance().Find(m.substr(0, dot));
        const OperationInfo* op = type ? type->FindOperation(m.substr(dot + 1)) : nullptr;
        if (!op) {
            ReadContext::PathScope k(ctx, "method");
            ctx.Error("unknown operation '" + m + "'" + DidYouMean(m, OperationNames()));
            continue;
        }
        SceneEvent::Call bound{nullptr, op, type->name, {}};
        // Leaving out "args" counts as an empty list, which suits an operation without parameters.
        // `args` may refer to this object, so it has to live as long.
        const Json noArgs = Json::array();
        const auto argsIt = call.find("args");
        const Json& args = argsIt == call.end() ? noArgs : *argsIt;
        {
            ReadContext::PathScope k(ctx, "args");
            if (!args.is_array() || args.size() != op->params.size()) {
                ctx.Error(m + " takes " + std::to_string(op->params.size()) + " argument(s)");
                continue;
            }
            // Goes through all the arguments before giving up, so each wrong one is reported at
            // its own index.
            bool ok = true;
            for (std::size_t a = 0; a < args.size(); ++a) {
                ArgValue value;
                if (!ReadArg(args[a], op->params[a], value)) {
                    ReadContext::PathScope ai(ctx, a);
                    ctx.Error(std::string("expected ") + KindName(op->params[a]));
                    ok = false;
                }
                bound.args.push_back(std::move(value));
            }
            if (!ok)
                continue;
        }
        const auto target = call.find("target");
        // Static calls are complete here; a "target" written for one is not looked at.
        if (op->isStatic) {
            out.AddCall(std::move(bound));
            continue;
        }
        ReadContext::PathScope k(ctx, "target");
        if (target == call.end() || !target->is_string()) {
            ctx.Error("expected the path of the object whose " + type->name + " is called");
            continue;
        }
        // Both the check now and the binding later compare the exact type, so a component of a
        // derived type does not count. The operation casts its target to this type without a check
        // of its own.
        const std::type_index wanted = type->type;
        if (std::string problem = ctx.CheckReference(
                target->get<std::string>(),
                [wanted](const Component& c) { return std::type_index(typeid(c)) == wanted; });
            !problem.empty()) {
            ctx.Error(problem);
            continue;
        }
        // The position among accepted calls, not `i`: if call 0 was rejected, call 1 is stored at
        // index 0. An index also stays good when the vector grows, where a pointer to the call
        // would not.
        const std::size_t index = out.GetCalls().size();
        out.AddCall(std::move(bound));
        // The deferred binding writes through this address, so the event must stay where it is
        // until the references are resolved.
        SceneEvent* event = &out;
        ctx.DeferReference(target->get<std::string>(),
                           [event, index, wanted](GameObject* o) -> std::string {
                               for (const auto& c : o->GetComponents()) {
                                   if (std::type_index(typeid(*c)) == wanted) {
                                       event->SetCallTarget(index, c.get());
                                       return {};
                                   }
                               }
                               return "the target has no component for this call";
                           });
    }
}

Json FieldCodec<SceneEvent>::Write(const SceneEvent& e) {
    Json calls = Json::array();
    for (const SceneEvent::Call& c : e.GetCalls()) {
        Json call = {{"method", c.typeName + "." + (c.operation ? c.operation->name : "")}};
        // Static calls and calls whose target is gone are written without a "target" key.
        if (Component* t = c.target.Get())
            call["target"] = ObjectPathOf(&t->GetGameObject());
        Json args = Json::array();
        for (const ArgValue& a : c.args)
            args.push_back(WriteArg(a));
        call["args"] = std::move(args);
        calls.push_back(std::move(call));
    }
    return calls;
}

}  // namespace Platform
