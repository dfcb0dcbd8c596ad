// The player of a Windows metafile's records: it walks them, checks that each lies within the
// file, and draws the common ones onto a painter.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QSize>

#include <chrono>
#include <optional>

class QPainter;

namespace vcl {

struct MetafileRecords {
    int count = 0;                   // drawing records before the end record
    std::optional<QPoint> windowOrg; // the last window origin and extent the records set
    std::optional<QSize> windowExt;  // (width, height)
};

// The records from the offset to the end record. EInvalidGraphic "Metafile is not valid" when
// one reaches past the data or there are more than maxRecords.
MetafileRecords ScanMetafile(const QByteArray& data, int recordsAt, int maxRecords);

// Plays the records onto the painter, whose transform maps the logical frame onto the target.
// A damaged record ends the playing; what was drawn before it stays. False when the deadline
// passed before the end (what was drawn stays as well).
bool PlayMetafile(const QByteArray& data, int recordsAt, QPainter& painter,
                  std::chrono::steady_clock::time_point deadline);

} // namespace vcl
