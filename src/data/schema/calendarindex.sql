-- Zuva database, schema step 5: the same statements on every backend.
-- The wedding calendar reads a month of every shop's weddings with what its cells show; from this
-- index alone, without visiting each wide order row on its own page.
CREATE INDEX IF NOT EXISTS ix_dingdanbiao_calendar ON dingdanbiao (婚礼日期, 定单状态, 门店编号, 典礼时间, 定单号, 新郎, 新娘, 预定酒店);
