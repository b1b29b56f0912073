#include "plane_result_view.h"

#include <QEvent>
#include <QLabel>

namespace avelko {

struct PlaneResultView::Widgets {
    QLabel* placeholder = nullptr;
};

PlaneResultView::PlaneResultView(QWidget* parent) : QScrollArea(parent), ui(std::make_unique<Widgets>())
{
    setObjectName(QStringLiteral("resultView"));
    ui->placeholder = new QLabel(QStringLiteral("…"));
    setWidget(ui->placeholder);
    setWidgetResizable(true);
}

PlaneResultView::~PlaneResultView() = default;

void PlaneResultView::setInputs(const ResultInputs& inputs)
{
    current = inputs;
    build();
}

const ResultInputs& PlaneResultView::inputs() const { return current; }

void PlaneResultView::changeEvent(QEvent* event) { QScrollArea::changeEvent(event); }

void PlaneResultView::build() {}

}  // namespace avelko
