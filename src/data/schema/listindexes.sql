-- Zuva database, schema step 3: the same statements on every backend.
-- A shop's order lists come in wedding-date order straight from these, without sorting the
-- shop's whole history first: every order of a shop, and those of one state.
CREATE INDEX IF NOT EXISTS ix_dingdanbiao_shop_date ON dingdanbiao (门店编号, 婚礼日期, 定单号);
CREATE INDEX IF NOT EXISTS ix_dingdanbiao_shop_state ON dingdanbiao (门店编号, 定单状态, 婚礼日期, 定单号);
-- The lost-order sweep finds the few unviewed orders past their day that are not yet lost
-- from the index alone. A database that already has them keeps them.
CREATE INDEX IF NOT EXISTS ix_dingdanbiao_unviewed ON dingdanbiao (状态, 婚礼日期, 定单状态);
