/*
 * Stores a route's type-erased parameters in the model, where params() finds them only by their
 * exact type.
 */
#include "app_kit/nav/route_page_model.h"

namespace pdv {

RoutePageModel::RoutePageModel(QString routeName, QString pageName, std::any params, QObject *parent)
    : QObject(parent), m_routeName(std::move(routeName)), m_pageName(std::move(pageName)),
      m_params(std::move(params)) {}

} // namespace pdv
