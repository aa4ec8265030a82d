<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <xsl:output method="xml" encoding="UTF-8"/>
  <!-- Every test file is taken for a galvano scanner. -->
  <xsl:template match="/"><Result><element key="type"><value xsi:type="StringValue" value="Galvano"/></element></Result></xsl:template>
</xsl:stylesheet>
