-- Zuva database, schema step 3: the same statements on every backend.
-- A shop's order lists come in wedding-date order straight from these, without sorting the
-- shop's whole history first: every order of a shop, and those of one state.
CREATE INDEX IF NOT EXISTS ix_dingdanbiao_shop_date ON dingdanbiao (门店编号, 婚礼日期, 定单号);
CREATE INDEX IF NOT EXISTS ix_dingdanbiao_shop_state ON dingdanbiao (门店编号, 定单状态, 婚礼日期, 定单号);
-- The lost-order sweep finds the few unviewed orders past their day that are not yet lost
-- from the index alone. A database that already has them keeps them.
CREATE INDEX IF NOT EXISTS ix_dingdanbiao_unviewed ON dingdanbiao (状态, 婚礼日期, 定单状态);
-- The profit summary reads a period's confirmed orders, and each one's payments and costs, from
-- these indexes alone, without visiting the wide rows of the tables.
CREATE INDEX IF NOT EXISTS ix_dingdanbiao_date_amount ON dingdanbiao (婚礼日期, 定单状态, 门店编号, 签单金额, 定单号);
CREATE INDEX IF NOT EXISTS ix_huankuanbiao_order_amount ON huankuanbiao (定单号, 交款金额);
CREATE INDEX IF NOT EXISTS ix_dingdanzhichufeiyongbiao_order_cost ON dingdanzhichufeiyongbiao (定单号, 支出类别, 金额);
