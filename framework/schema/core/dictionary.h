#pragma once

// How the core of the data dictionary fits together.
//
// A schema (TjzCustomSchema, schema.h) is the whole dictionary. It holds one root collection (TjzObjects,
// collection.h) per object class, in the order of registration: packages, extended properties, then the classes of
// jzRootObjects() and jzAppRootObjects(), which the concrete schema makes. Every item derives from TjzObject
// (object.h): a key that compares by the rules of keys.h, a base name, a title, and the edit protocol Edit, Post and
// Cancel. Its published properties are those of its ClassDescriptor (framework/core/objects), the one mechanism that
// the info objects use too; a logged setter calls AddModifyProperty before it stores, which fills the object's change
// log and, through the object's parents, keeps the collections' indexes by key, base name and owner true.
//
// Ownership: a root collection holds its objects by shared pointers; views (the fields of one table, the extended
// properties of one object), edit caches, the modified list and resolved references only watch them. An object that
// outlives its schema finds no schema (SchemaLink) rather than a dangling one. Objects, collections, providers and
// handlers are made by factories (create, createOf) whose second step, Create, runs the most derived overrides.
//
// A provider (provider.h), chosen by the connection string's "jzProvider", loads and saves the schema through one
// handler per kind of root collection; the process-wide jzProviderManager() registers provider classes with their
// handlers and owns every provider it makes. The schema announces each state on the message bus
// (TjzSchemaStateMessage), prints its progress to its TjzDebug, whose notifiers (progress.h) reach the Ui's progress
// window, and keeps the errors of collections that failed to load readable (LoadErrors) and refuses to save over
// their source.
//
// Start-up: a deliverable calls registerSchemaCore() first, then registers its collection classes and providers, in
// the order that fixes the order of root collections, and so of the sections in files. No static initialiser
// registers anything.

#include "framework/schema/core/collection.h"
#include "framework/schema/core/debug.h"
#include "framework/schema/core/errors.h"
#include "framework/schema/core/extended.h"
#include "framework/schema/core/keys.h"
#include "framework/schema/core/object.h"
#include "framework/schema/core/packages.h"
#include "framework/schema/core/progress.h"
#include "framework/schema/core/provider.h"
#include "framework/schema/core/schema.h"
#include "framework/schema/core/types.h"
