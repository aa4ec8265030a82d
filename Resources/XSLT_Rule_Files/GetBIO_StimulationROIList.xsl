<?xml version="1.0" encoding="UTF-8"?>
<!--
  The ids of every region of the document written as a stimulation region
  ("roi:ROI" of xsi:type "roi:LSMStimulationROI"), in document order: a
  frame's stimulation regions.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:roi="http://www.vordal.org/zem/model/roi"
    exclude-result-prefixes="external roi">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <Result>
      <element key="id">
        <xsl:for-each select="//roi:ROI[@id][string(@xsi:type) = 'roi:LSMStimulationROI']">
          <value xsi:type="StringValue" value="{string(@id)}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
