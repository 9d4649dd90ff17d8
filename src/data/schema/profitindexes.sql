-- Zuva database, schema step 4: the same statements on every backend.
-- The profit summary reads a period's confirmed orders, and each one's payments and costs, from
-- these indexes alone, without visiting the wide rows of the tables.
CREATE INDEX IF NOT EXISTS ix_dingdanbiao_date_amount ON dingdanbiao (婚礼日期, 定单状态, 门店编号, 签单金额, 定单号);
CREATE INDEX IF NOT EXISTS ix_huankuanbiao_order_amount ON huankuanbiao (定单号, 交款金额);
CREATE INDEX IF NOT EXISTS ix_dingdanzhichufeiyongbiao_order_cost ON dingdanzhichufeiyongbiao (定单号, 支出类别, 金额);
