#include "temporary_working_directory.h"

#include <QDir>

#include "storage_test_seam.h"

namespace avelko::testing {

TemporaryWorkingDirectory::TemporaryWorkingDirectory() : previousDirectory(QDir::currentPath()) {
    if (directory.isValid()) {
        QDir::setCurrent(directory.path());
    }
    resetStorage();
}

TemporaryWorkingDirectory::~TemporaryWorkingDirectory() {
    // Closed before the folder goes, so nothing is left pointing into it.
    resetStorage();
    QDir::setCurrent(previousDirectory);
}

bool TemporaryWorkingDirectory::isValid() const {
    return directory.isValid() && QDir::currentPath() == QDir(directory.path()).canonicalPath();
}

QString TemporaryWorkingDirectory::path() const {
    return directory.path();
}

QString TemporaryWorkingDirectory::filePath(const QString& relative) const {
    return directory.filePath(relative);
}

QString TemporaryWorkingDirectory::relativeDatabaseFile() {
    return QStringLiteral("databases/avelko.db");
}

QString TemporaryWorkingDirectory::databaseFile() const {
    return filePath(relativeDatabaseFile());
}

void TemporaryWorkingDirectory::restartStorage() const {
    resetStorage();
}

}  // namespace avelko::testing
