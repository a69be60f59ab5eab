/*
 * Gives the field table the keys and members of the history page and of the date period; m_omitted
 * has no entry, so work done through the table does not see it.
 */
#include "backend/schema/structs/sales_list_structs.h"

namespace pdv {

void ListVendasOutputStruct::describe(FieldTable &t) {
    t.add("finalizedCount", m_finalizedCount);
    t.add("cancelledCount", m_cancelledCount);
    t.add("vendas", m_vendas);
    t.add("count", m_count);
    t.add("page", m_page);
    t.add("limit", m_limit);
    t.add("totalPages", m_totalPages);
    t.add("hasNext", m_hasNext);
    t.add("hasPrevious", m_hasPrevious);
}

void PeriodDateOutputStruct::describe(FieldTable &t) {
    t.add("initialDate", m_f.initialDate);
    t.add("finalDate", m_f.finalDate);
}

} // namespace pdv
