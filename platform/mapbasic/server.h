#pragma once

#include "framework/core/errors.h"

#include <memory>

namespace kivo {

namespace gis {
class Table;
}

/// A statement or an expression that MapInfo refuses. Callers also use it as an answer: "no such table".
class EMapBasicError : public EgxException {
public:
    using EgxException::EgxException;
};

/// MapInfo's automation server. Everything else is built on these methods.
class MapInfoServer {
public:
    virtual ~MapInfoServer() = default;

    /// Runs MapBasic statements.
    virtual void Do(const QString& command) = 0;
    /// The value of a MapBasic expression as text; a logical value is "T" or "F".
    virtual QString Eval(const QString& expression) = 0;
    /// An open table or query at once, which is quicker than asking for it node by node.
    virtual std::shared_ptr<const gis::Table> Rows(const QString& table) = 0;
};

/// Starts an instance of our own interpreter. The map windows of a hidden one exist, but never appear.
std::shared_ptr<MapInfoServer> startMapInfoServer(bool visible);

} // namespace kivo
