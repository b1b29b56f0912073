#pragma once
/// @file Lists the online catalogue of aircraft definitions and downloads one into local storage.

#include <chrono>
#include <exception>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include "message_kind.h"
#include "storage_service.h"

namespace avelko {

/// @brief Where the catalogue is read; the defaults are fixed at build time.
struct CatalogueAddresses {
    QString listingUrl;  ///< repository contents API of the catalogue folder
    QString filesUrl;    ///< static-site folder of the files, ending with "/"
    static CatalogueAddresses defaults();
};

/// @brief "1 anomalie dans ses tables", "2 anomalies dans ses tables".
QString findingsCountText(std::size_t findings);

/// @brief File names of the definitions in a listing body (a JSON array of entries), in order:
/// entries whose "type" is "file" and whose "name", as text, ends with ".json". Throws, with a
/// French description, when the body is not JSON, not an array, or holds an entry that is not
/// an object.
QStringList decodeCatalogueListing(const QString& body);

/// @brief What a reading of the catalogue found: the definitions offered, or why there are none.
struct CatalogueListing {
    QStringList fileNames;
    /// Why the catalogue could not be read, in French ("le serveur ne répond pas"); empty when it
    /// was read, even with no definition in it.
    QString failure;
};

/// @brief What a download did: what to tell the pilot, and whether the store holds a new definition.
struct DownloadOutcome {
    QString message;  ///< "Avion … ajouté !", or "Erreur : " and what went wrong
    MessageKind kind = MessageKind::information;
    bool stored = false;  ///< an aircraft was stored: a list read from the store before is out of date
};

/// @brief "Erreur : " followed by the failure's description.
QString failureMessage(std::exception_ptr failure);

/// @brief The catalogue operations: listing the files offered online, and downloading one of
/// them into the store. Whoever shows the stored aircraft reloads them when told to.
class CatalogueClient : public QObject {
    Q_OBJECT
public:
    /// @param storage the store downloads go into
    explicit CatalogueClient(StorageService storage, CatalogueAddresses addresses = CatalogueAddresses::defaults(),
                             QObject* parent = nullptr);

    /// @brief The definitions offered online, or why the catalogue could not be read. A failure
    /// other than a refused status is also written to the console.
    /// @param waiter who waits for them, if anyone: once it is gone the request is dropped (it
    /// would hold one of the few connections to the server), quietly, with an empty list
    QCoro::Task<CatalogueListing> readOnlineCatalog(QPointer<QObject> waiter = {});
    /// @brief File names of the definitions offered online; empty on any failure.
    QCoro::Task<QStringList> _getOnlineCatalog(QPointer<QObject> waiter = {});
    /// @brief Downloads and stores a definition; every failure ends in the outcome. Never throws.
    QCoro::Task<DownloadOutcome> _downloadAircraft(QString fileName);
    /// @brief "ab_cd.json" -> "AB CD".
    static QString _formatAircraftName(const QString& fileName);

    /// @brief How long a request may go without receiving anything before it gives up.
    static constexpr std::chrono::milliseconds noProgressLimit{30000};
    /// @brief Replaces noProgressLimit for the requests started from now on (tests).
    void setNoProgressLimit(std::chrono::milliseconds limit) { progressLimit = limit; }

private:
    /// The members are copied into each operation before it first waits, so an operation that
    /// outlives its client never reads the client again.
    StorageService storage;
    CatalogueAddresses addresses;
    std::chrono::milliseconds progressLimit = noProgressLimit;
};

}  // namespace avelko
