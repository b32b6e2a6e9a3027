#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The two files the description page pins, as the npm packages hold them: from the folder
// NIMBREL_CDN_FILES names (holding "github-markdown.css" and "mermaid.min.js"), else packed
// with npm into a temporary folder once per run; absent when neither works (no network).
namespace CdnFiles {

struct Files
{
    QByteArray stylesheet;
    QByteArray mermaid;
};

const std::optional<Files> &real();

}
