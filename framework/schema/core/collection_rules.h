#pragma once

#include "framework/schema/core/schema.h"

/// Small rules that the collection's files share.
namespace kivo::schema::detail {

inline bool loadingState(const TjzCustomSchema* schema) {
    return schema && schema->State() == TjzSchemaState::ssLoading;
}

inline bool allowApplicationModify(const TjzCustomSchema* schema) {
    return !schema || schema->AllowApplicationModify();
}

template <typename List>
void eraseFrom(List& objects, const TjzObject* object) {
    objects.erase(object);
}

} // namespace kivo::schema::detail
