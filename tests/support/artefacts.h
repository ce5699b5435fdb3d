#pragma once

#include <QDir>
#include <QString>

namespace growdeck::test {

// Where a test leaves a picture for people to look at: a folder of the build tree, never the
// working tree. GROWDECK_ARTEFACT_DIR comes from the build.
inline QString artefactPath(const QString& fileName) {
  QDir().mkpath(QStringLiteral(GROWDECK_ARTEFACT_DIR));
  return QStringLiteral(GROWDECK_ARTEFACT_DIR "/") + fileName;
}

}  // namespace growdeck::test
