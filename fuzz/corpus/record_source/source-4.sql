select * from [Audio] where "Artist" = 'x' -- note
 order by Artist /* c */, `Title`