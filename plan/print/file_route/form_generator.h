#pragma once

#include <QString>

// The other end of the file route: what a template's macro does with the hand-off files.

namespace kivo {

constexpr auto formGeneratorProgram = "vrKivoFormGen";
/// The environment variable that tells the macro where that program is.
constexpr auto formGeneratorVariable = "KIVO_FORM_GENERATOR";

/// Fills a template from "Data.txt" and "Sections.ini", saves it in the work folder and gives its path.
/// Without a path it takes the template that "Inp.txt" names.
QString generateForm(const QString& templatePath);

} // namespace kivo
